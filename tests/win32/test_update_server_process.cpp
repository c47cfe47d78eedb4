// The Windows tests can run the reference update server and steer it.
#include "TempDirectory.h"
#include "win32/UpdateServerProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

// A TUpdateServerProcess serves a data folder over local HTTP, and the tests talk to it through
// Fetch and Control. Faults come from the command line at the start or from Control while the
// server runs. The second test checks that the process ends with its object.
TEST(UpdateServerProcess, ServesAFolderWithAwkwardNameAndTakesFaults) {
    TTempDirectory temp;
    const std::string data = temp / "data \xC3\xBC x";  // a blank and a u-umlaut
    std::filesystem::create_directories(std::filesystem::u8path(data + "\\rtf"));
    std::ofstream(std::filesystem::u8path(data + "\\rtf\\3_1.rtf"), std::ios::binary) << "{\\rtf1 terms}";

    // The fault is bound to the download path and to one use, so the rtf request before it must be
    // answered normally.
    TUpdateServerProcess server(data, {"--fault", "status,code=500,path=download,count=1"});
    EXPECT_EQ(server.Url(), "http://127.0.0.1:" + std::to_string(server.Port()));
    TUpdateServerProcess::TAnswer text = server.Fetch("/update/rtf.php?id=3&lang=2");
    EXPECT_EQ(text.Status, 200);
    EXPECT_EQ(text.Body, "{\\rtf1 terms}");
    EXPECT_EQ(server.Fetch("/update/download.php?id=1").Status, 500);  // the command-line fault
    server.Control("fault?name=status&code=404&path=rtf");
    EXPECT_EQ(server.Fetch("/update/rtf.php?id=3&lang=1").Status, 404);
    // The log keeps the order of arrival and includes requests answered with a fault, but not the
    // control calls themselves.
    EXPECT_EQ(server.Control("requests"),
              "/update/rtf.php?id=3&lang=2\n/update/download.php?id=1\n/update/rtf.php?id=3&lang=1\n");
    EXPECT_THROW(server.Control("fault?name=nonsense"), std::runtime_error);
}

TEST(UpdateServerProcess, StopsWithTheObject) {
    TTempDirectory temp;
    // Kept outside the block, because the port is needed after the server object is gone.
    int port = 0;
    {
        TUpdateServerProcess server(temp.Path());
        port = server.Port();
        // Proves that the server did answer on this port, so that the silence afterwards means it
        // has stopped.
        EXPECT_EQ(server.Fetch("/control/requests").Status, 200);
    }
    // The static form of Fetch needs no object; status 0 stands for no answer at all.
    EXPECT_EQ(TUpdateServerProcess::Fetch(port, "/control/requests").Status, 0);
}
