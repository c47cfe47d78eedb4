// The updater's package list and its requests to a real update server on
// 127.0.0.1.
#include "foundation/Unit_XmlNode.h"
#include "packages/Unit_Customization.h"
#include "packages/Unit_VorlumeUpdater.h"
#include "platform/Exceptions.h"
#include "win32/UpdaterTestSupport.h"

using namespace updater_test;

namespace {
// A customisation for one test: its id and RTF texts, reset afterwards.
struct TCustomizationScope {
    explicit TCustomizationScope(int32_t id) { Customization.Id = id; }
    ~TCustomizationScope() {
        Customization.Id = 0;
        Customization.Resources = std::make_unique<TResourceList>();
    }
    void AddRtf(const std::string& name, const std::string& text) {
        TMemoryStream stream;
        stream.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
        stream.SetPosition(0);
        Customization.Resources->Add("RTF", name, stream);
    }
};

struct TPackageRow {
    int32_t Id;
    std::string Name;
    int32_t Embedded, Server, FileSize, Flags;
};

std::vector<TPackageRow> Rows(TVorlumeUpdater& updater) {
    std::vector<TPackageRow> rows;
    for (int32_t i = 0; i < updater.Count(); ++i) {
        const TVorlumeUpdaterPackage* p = updater.Items(i);
        rows.push_back({p->Id, p->Name, p->EmbeddedVersion, p->ServerVersion, p->FileSize, p->Flags});
    }
    return rows;
}

bool operator==(const TPackageRow& a, const TPackageRow& b) {
    return a.Id == b.Id && a.Name == b.Name && a.Embedded == b.Embedded && a.Server == b.Server &&
           a.FileSize == b.FileSize && a.Flags == b.Flags;
}

void PrintTo(const TPackageRow& r, std::ostream* os) {
    *os << r.Id << " \"" << r.Name << "\" carried " << r.Embedded << " offered " << r.Server << " size "
        << r.FileSize << " flags " << r.Flags;
}
}  // namespace

class VorlumeUpdater : public UpdateServerSuite {
protected:
    std::unique_ptr<TVorlumeUpdater> Online(int32_t category = 51, bool includeFlagged = true) {
        return std::make_unique<TVorlumeUpdater>(category, includeFlagged, "", 3128, "", "", false, Server->Url());
    }
};

TEST_F(VorlumeUpdater, OptionsAndPackagesKeepTheirFirstOrder) {
    auto updater = Online();
    for (const char* option : {"b", "a", "b", "B", "a"}) updater->AddOption(option);
    EXPECT_EQ(updater->Options, (std::vector<std::string>{"b", "a", "B"}));

    EXPECT_EQ(updater->FindPackage(5101), nullptr);
    TVorlumeUpdaterPackage* second = updater->GetOrAddPackage(5101);
    TVorlumeUpdaterPackage* first = updater->GetOrAddPackage(42);
    EXPECT_EQ(updater->GetOrAddPackage(5101), second);
    EXPECT_EQ(updater->FindPackage(42), first);
    ASSERT_EQ(updater->Count(), 2);
    EXPECT_EQ(updater->Items(0), second);
    EXPECT_EQ(second->FileSize, 0);
    EXPECT_EQ(second->Data, nullptr);
}

TEST_F(VorlumeUpdater, TheCarriedListIsTheProgramsOwn) {
    auto all = Online();
    all->LoadPackageList();
    EXPECT_EQ(Rows(*all), (std::vector<TPackageRow>{{5100, "program files", 6, 0, -1, 0},
                                                    {5101, "libraries", 3, 0, -1, 0},
                                                    {5102, "uninstaller", 5, 0, -1, 0},
                                                    {5103, "updater", 5, 0, -1, 1},
                                                    {5104, "samples", 1, 0, -1, 0}}));
    auto unflagged = Online(51, false);
    unflagged->LoadPackageList();
    ASSERT_EQ(unflagged->Count(), 4);
    EXPECT_EQ(unflagged->FindPackage(5103), nullptr);
}

// A carried list with an option filter and features, read online and embedded.
class CarriedOptions : public VorlumeUpdater {
protected:
    static std::unique_ptr<TMemoryStream> List() {
        return ListStream({{1, "not chosen", 1, "-1", 0, "<option>A</option>"},
                           {2, "chosen", 1, "-1", 0, "<option>B</option>"},
                           {3, "feature one", 1, "-1", 0, "<feature>X</feature>"},
                           {4, "feature two", 1, "-1", 0, "<feature>X</feature>"},
                           {5, "plain", 1, "-1", 0},
                           {6, "filtered beats feature", 1, "-1", 0, "<option>A</option><feature>Y</feature>"}});
    }
    static std::vector<int32_t> Ids(TVorlumeUpdater& updater) {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < updater.Count(); ++i) ids.push_back(updater.Items(i)->Id);
        return ids;
    }
};

TEST_F(CarriedOptions, FilterAndFeaturesOnlineReachTheRequest) {
    ServeList(51, {});
    auto updater = Online();
    updater->AddOption("B");
    updater->LoadPackageList(*List());
    EXPECT_EQ(Ids(*updater), (std::vector<int32_t>{2, 3, 4, 5}));
    EXPECT_EQ(updater->Options, (std::vector<std::string>{"B", "X"}));
    updater->QueryServer(0);
    EXPECT_EQ(Requests(), "/update/update.php?catid=51&update=0&options=B,X\n");
}

TEST_F(VorlumeUpdater, NamesAndOptionsOutsideAsciiAreUtf8FromListToRequestToInstallState) {
    const std::string accessories = "Zubeh\xC3\xB6r";  // o-umlaut
    const std::string name = accessories + " \xE7\x8E\x8B";  // and a Chinese character
    ServeList(51, {{7000, name + " 2", 2, "-1", 0, "<option>" + accessories + "</option>"}});
    auto updater = Online();
    updater->LoadPackageList(*ListStream({{7000, name, 1, "-1", 0, "<feature>" + accessories + "</feature>"},
                                          {7001, "Zubeh&#246;r", 1, "-1", 0}}));
    EXPECT_EQ(updater->Options, std::vector<std::string>{accessories});
    EXPECT_EQ(updater->FindPackage(7001)->Name, accessories);
    updater->QueryServer(0);
    EXPECT_EQ(Requests(), "/update/update.php?catid=51&update=0&options=Zubeh%C3%B6r\n");
    // The server's option filter matched: its entry replaced the carried name.
    EXPECT_EQ(Rows(*updater)[0], (TPackageRow{7000, name + " 2", 1, 2, -1, 0}));

    TTempDirectory target;
    const std::string file = target / "installstate.dat";
    updater->SaveInstallState(file);
    EXPECT_NE(ReadBytes(file).find("<option>Zubeh&#246;r</option>"), std::string::npos);
    TUniCodeFileStream stream(file, fmOpenRead);
    TXMLFile state(stream, stream.GetSize(), false, true);
    EXPECT_EQ(state.Root()->FindChild("options", true)->GetValue("option"), accessories);
}

TEST_F(CarriedOptions, EmbeddedOptionsNameEachEnteredPackage) {
    auto updater = std::make_unique<TVorlumeUpdater>(51, true, "", 80, "", "", true);
    updater->AddOption("B");
    updater->LoadPackageList(*List());
    EXPECT_EQ(Ids(*updater), (std::vector<int32_t>{2, 3, 4, 5}));
    EXPECT_EQ(updater->Options, (std::vector<std::string>{"B", "X", "X", ""}));
}

TEST_F(VorlumeUpdater, ABadCarriedListKeepsWhatWasReadAndRaisesNothing) {
    const struct {
        const char* Text;
        size_t Packages;
    } cases[] = {
        {"no xml at all", 0},
        {"<packages><package><id>1</id><name>a</name><version>1</version><filesize>-1</filesize>"
         "<flags>0</flags></package><package><id>2</id><name>b</name><filesize>-1</filesize>"
         "<flags>0</flags></package></packages>", 2},  // the second entered, then its version failed
        {"<packages><package><id>1</id><name>a</name><version>one</version><filesize>-1</filesize>"
         "<flags>0</flags></package></packages>", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        auto updater = Online();
        TMemoryStream stream;
        stream.WriteBuffer(c.Text, static_cast<int32_t>(strlen(c.Text)));
        stream.SetPosition(0);
        EXPECT_NO_THROW(updater->LoadPackageList(stream));
        EXPECT_EQ(static_cast<size_t>(updater->Count()), c.Packages);
    }
}

TEST_F(VorlumeUpdater, PackageListRequests) {
    ServeList(51, {});
    const struct {
        int32_t Custom;
        std::vector<std::string> Options;
        const char* Target;
    } cases[] = {
        {0, {"A", "B"}, "/update/update.php?catid=51&update=0&options=A,B"},
        {7, {}, "/update/update.php?catid=51&update=0&custom=7"},
        {7, {"Pro2"}, "/update/update.php?catid=51&update=0&custom=7&options=Pro2"},
        // Anything but letters, digits and -._~ is encoded, so it cannot change the query.
        {0, {"a b", "x&custom=9,y", "-._~", "\xC3\xBC"},
         "/update/update.php?catid=51&update=0&options=a%20b,x%26custom%3D9%2Cy,-._~,%C3%BC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Target);
        Server->Control("clear");
        TCustomizationScope custom(c.Custom);
        auto updater = Online();
        for (const std::string& option : c.Options) updater->AddOption(option);
        updater->QueryServer(0);
        EXPECT_EQ(Requests(), std::string(c.Target) + "\n");
    }
}

TEST_F(VorlumeUpdater, TheServersListAddsAndUpdatesPackages) {
    ServePackage(5100, std::string(1234, 'p'));
    ServeList(51, {{5100, "program files 7", 7, "auto", 0},
                   {6000, "extras", 2, "-1", 4},
                   {5103, "updater", 6, "-1", 1}});
    auto updater = Online(51, false);
    updater->LoadPackageList(*ListStream({{5100, "program files", 6, "-1", 0}, {5104, "samples", 1, "-1", 0}}));
    updater->QueryServer(0);
    EXPECT_EQ(Rows(*updater), (std::vector<TPackageRow>{{5100, "program files 7", 6, 7, 1234, 0},
                                                        {5104, "samples", 1, 0, -1, 0},
                                                        {6000, "extras", 0, 2, -1, 4}}));
    // Asked again, the list is updated in place.
    ServeList(51, {{6000, "extras", 3, "-1", 4}});
    updater->QueryServer(0);
    EXPECT_EQ(updater->Count(), 3);
    EXPECT_EQ(updater->FindPackage(6000)->ServerVersion, 3);
}

TEST_F(VorlumeUpdater, AFailedPackageListRequestRaises) {
    ServeList(51, {{5100, "program files", 7, "-1", 0}});
    for (const TFailedRequest& c : FailedRequests("The package list", 40, "")) {
        SCOPED_TRACE(c.Fault);
        TVorlumeUpdater updater(51, true, "", 3128, "", "", false, ServerWith(c.Fault));
        const std::string message = FailureOf([&] { updater.QueryServer(0); });
        EXPECT_TRUE(StartsWith(message, c.Message));
        if (c.Message.back() == ' ') EXPECT_GT(message.size(), c.Message.size()) << "the client's reason follows";
        EXPECT_EQ(updater.FindPackage(5100), nullptr);
        EXPECT_EQ(updater.Http->Document().GetSize(), 0) << "the client is reset";
    }
}

TEST_F(VorlumeUpdater, AnAnswerThatIsNoPackageListRaises) {
    ServeList(51, {{5100, "program files", 7, "-1", 0}});
    Fault("name=size&delta=-30&path=update");  // complete and 200, but cut short
    auto updater = Online();
    EXPECT_EQ(FailureOf([&] { updater->QueryServer(0); }), "xml parse error");
    EXPECT_EQ(updater->Http->Document().GetSize(), 0) << "the client is reset";
}

TEST_F(VorlumeUpdater, DownloadChecksTheAnnouncedSize) {
    ServePackage(5100, std::string(1200, 'x'));
    const struct {
        int32_t Announced;
        const char* Failure;  // empty: accepted
    } cases[] = {
        {1000, "invalid download filesize: 1200 / 1000"},
        {1300, "invalid download filesize: 1200 / 1300"},
        {-1, ""},
        {1200, ""},
    };
    auto updater = Online();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Announced);
        TVorlumeUpdaterPackage package(5100);
        package.FileSize = c.Announced;
        if (*c.Failure) {
            EXPECT_EQ(FailureOf([&] { package.Download(*updater->Http, Server->Url()); }), c.Failure);
            EXPECT_EQ(package.Data, nullptr);
        } else {
            package.Download(*updater->Http, Server->Url());
            ASSERT_NE(package.Data, nullptr);
            EXPECT_EQ(StreamText(*package.Data), std::string(1200, 'x'));
        }
    }
}

TEST_F(VorlumeUpdater, AFailedDownloadRaises) {
    ServePackage(5100, std::string(1200, 'x'));
    auto updater = Online();
    for (const TFailedRequest& c : FailedRequests("The package \"program files\"", 100, "1200")) {
        SCOPED_TRACE(c.Fault);
        const std::string url = ServerWith(c.Fault);
        TVorlumeUpdaterPackage package(5100);
        package.Name = "program files";
        package.FileSize = -1;  // no size check to fall back on
        const std::string message = FailureOf([&] { package.Download(*updater->Http, url); });
        EXPECT_TRUE(StartsWith(message, c.Message));
        if (c.Message.back() == ' ') EXPECT_GT(message.size(), c.Message.size()) << "the client's reason follows";
        EXPECT_EQ(package.Data, nullptr);
    }
    EXPECT_NE(Requests().find("/update/download.php?id=5100\n"), std::string::npos);
}

TEST_F(VorlumeUpdater, RtfTextComesFromTheCustomisationFirst) {
    WriteBytes(DataPath("rtf\\3_2.rtf"), "{\\rtf1 server}");
    TCustomizationScope custom(0);
    custom.AddRtf("RTF_3_2", "{\\rtf1 custom}");
    for (bool embedded : {false, true}) {
        TVorlumeUpdater updater(51, true, "", 80, "", "", embedded, Server->Url());
        TMemoryStream target;
        target.WriteBuffer("ab", 2);
        updater.GetRtfText(target, 3, 2);
        EXPECT_EQ(StreamText(target), "ab{\\rtf1 custom}");
    }
    EXPECT_EQ(Requests(), "");
}

TEST_F(VorlumeUpdater, RtfTextEmbeddedFromTheProgram) {
    TVorlumeUpdater updater(51, true, "", 80, "", "", true, Server->Url());
    TMemoryStream target;
    updater.GetRtfText(target, 3, 1);
    EXPECT_EQ(StreamText(target), ResourceBytes("RTF_3_1", "RTF"));
    EXPECT_THROW(updater.GetRtfText(target, 9, 9), Exception);
    EXPECT_EQ(Requests(), "");
}

TEST_F(VorlumeUpdater, RtfTextOnlineFromTheServer) {
    WriteBytes(DataPath("rtf\\4_3.rtf"), "{\\rtf1 finished}");
    auto updater = Online();
    TMemoryStream target;
    target.WriteBuffer("ab", 2);
    updater->GetRtfText(target, 4, 3);
    EXPECT_EQ(StreamText(target), "ab{\\rtf1 finished}");
    EXPECT_EQ(Requests(), "/update/rtf.php?id=4&lang=3\n");
}

TEST_F(VorlumeUpdater, AFailedRtfRequestRaisesAndLeavesTheTarget) {
    WriteBytes(DataPath("rtf\\3_1.rtf"), "{\\rtf1 terms}");
    for (const TFailedRequest& c : FailedRequests("The text RTF_3_1", 5, "13")) {
        SCOPED_TRACE(c.Fault);
        TVorlumeUpdater updater(51, true, "", 80, "", "", false, ServerWith(c.Fault));
        TMemoryStream target;
        target.WriteBuffer("ab", 2);
        EXPECT_TRUE(StartsWith(FailureOf([&] { updater.GetRtfText(target, 3, 1); }), c.Message));
        EXPECT_EQ(StreamText(target), "ab");
    }
}
