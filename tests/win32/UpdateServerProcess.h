// Runs the reference update server (tools/update-server, a host program) from
// the Windows test program, for tests that talk to a real update server on
// 127.0.0.1. The server stops when the object goes away.
#pragma once

#include "platform/Handles.h"

#include <string>
#include <vector>

class TUpdateServerProcess {
public:
    // dataDir: the server's data folder as a Windows path; arguments: further
    // command-line arguments, for example {"--fault", "drop,path=rtf"}.
    explicit TUpdateServerProcess(const std::string& dataDir,
                                  const std::vector<std::string>& arguments = {});
    ~TUpdateServerProcess();
    TUpdateServerProcess(const TUpdateServerProcess&) = delete;
    TUpdateServerProcess& operator=(const TUpdateServerProcess&) = delete;

    int Port() const { return FPort; }
    // Scheme and host of the server, "http://127.0.0.1:<port>".
    std::string Url() const;
    struct TAnswer {
        int Status = 0;  // 0: no answer
        std::string Body;
    };
    // GET of a target such as "/update/rtf.php?id=3&lang=1" over a plain socket.
    TAnswer Fetch(const std::string& target) const { return Fetch(FPort, target); }
    static TAnswer Fetch(int port, const std::string& target);
    // The body of GET /control/<request>, for example Control("fault?name=drop")
    // or Control("requests"); throws std::runtime_error unless the status is 200.
    std::string Control(const std::string& request) const;

private:
    unique_handle FProcess;
    int FPort = 0;
};
