#include "packages/Unit_VorlumePackageList.h"

#include "foundation/Unit_XmlNode.h"

namespace {
// Names and options in UTF-8, as everything else keeps them: the install
// state and the server's option filter read them so.
std::unique_ptr<TXMLFile> ReadList(TStream& stream) {
    return std::make_unique<TXMLFile>(stream, stream.GetSize() - stream.GetPosition(), false, true, true);
}
}  // namespace

TVorlumeUpdaterPackage::~TVorlumeUpdaterPackage() = default;

TVorlumePackageList::TVorlumePackageList(bool includeFlagged, bool embedded)
    : PackageIndex(std::make_unique<TIntObjectMap>()), IncludeFlagged(includeFlagged), Embedded(embedded) {}

TVorlumePackageList::~TVorlumePackageList() = default;

void TVorlumePackageList::AddOption(const std::string& option) {
    for (const std::string& existing : Options)
        if (existing == option) return;
    Options.push_back(option);
}

TVorlumeUpdaterPackage* TVorlumePackageList::FindPackage(int32_t id) {
    return static_cast<TVorlumeUpdaterPackage*>(PackageIndex->Get(id));
}

TVorlumeUpdaterPackage* TVorlumePackageList::GetOrAddPackage(int32_t id) {
    if (TVorlumeUpdaterPackage* found = FindPackage(id)) return found;
    Packages.push_back(std::make_unique<TVorlumeUpdaterPackage>(id));
    PackageIndex->Add(id, Packages.back().get());
    return Packages.back().get();
}

void TVorlumePackageList::LoadPackageList() {
    try {
        TResourceStream stream("INSTALL", "XML");
        LoadPackageList(stream);
    } catch (...) {
        // No carried list: no carried packages.
    }
}

void TVorlumePackageList::LoadPackageList(TStream& stream) {
    std::vector<std::string> taken;  // the option of every package entered
    try {
        const std::unique_ptr<TXMLFile> list = ReadList(stream);
        for (const auto& node : list->Root()->Children) {
            if (node->Name != "package") continue;
            const int32_t flags = node->GetInteger("flags");
            std::string option = node->GetValue("option", "");
            bool accepted = option.empty();
            for (const std::string& existing : Options) accepted = accepted || existing == option;
            if (option.empty()) {
                option = node->GetValue("feature", "");
                if (!option.empty()) AddOption(option);
            }
            if (!accepted || ((flags & 1) != 0 && !IncludeFlagged)) continue;
            TVorlumeUpdaterPackage* p = GetOrAddPackage(node->GetInteger("id"));
            p->Name = node->GetValue("name");
            p->EmbeddedVersion = node->GetInteger("version");
            p->FileSize = node->GetInteger("filesize");
            p->Flags = flags;
            taken.push_back(option);
        }
        if (Embedded) Options = taken;
    } catch (...) {
        // What was entered so far stays.
    }
}

void TVorlumePackageList::ReadServerList(TStream& stream) {
    const std::unique_ptr<TXMLFile> list = ReadList(stream);
    for (const auto& node : list->Root()->Children) {
        if (node->Name != "package") continue;
        const int32_t flags = node->GetInteger("flags");
        if ((flags & 1) != 0 && !IncludeFlagged) continue;
        TVorlumeUpdaterPackage* p = GetOrAddPackage(node->GetInteger("id"));
        p->Name = node->GetValue("name");
        p->ServerVersion = node->GetInteger("version");
        p->FileSize = node->GetInteger("filesize");
        p->Flags = flags;
    }
}
