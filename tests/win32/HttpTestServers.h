// The HTTP test servers of http_servers.py on 127.0.0.1: a server with test
// routes and tinyproxy with basic authentication (user "user", password
// "password"). They run while the object holds its control connection.
#pragma once

#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

// Starts a Python script as a host process and waits until it publishes its port numbers in a JSON
// file. The constructor passes the script a randomly named folder, polls for the file there, fills
// the public ports and connects to the control port. The destructor only closes that connection. A
// failed start is recorded as a test failure and leaves the ports at 0.
class THttpTestServers {
public:
    THttpTestServers() {
        // Wine starts the Linux python3 directly.
        const std::string folder = "/tmp/vorlume-http-" + std::to_string(std::random_device()());
        const std::string script = std::string(VORLUME_TEST_FIXTURES) + "/../win32/http_servers.py";
        std::wstring command = L"/usr/bin/python3 ";
        for (char c : script + " " + folder) command += static_cast<wchar_t>(c);
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process)) {
            ADD_FAILURE() << "python3 could not be started";
            return;
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        std::string ports;
        // Up to 200 tries 100 ms apart allow about 20 seconds; a file that does not exist yet
        // reads as empty text and means another try.
        for (int i = 0; i < 200 && ports.empty(); ++i) {
            std::ifstream file("Z:" + folder + "/ports.json");
            std::stringstream text;
            text << file.rdbuf();
            ports = text.str();
            if (ports.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (ports.empty()) {
            ADD_FAILURE() << "the test servers did not start";
            return;
        }
        HttpPort = PortOf(ports, "http");
        ProxyPort = PortOf(ports, "proxy");
        ClosedPort = PortOf(ports, "closed");
        WSADATA winsock;
        WSAStartup(MAKEWORD(2, 2), &winsock);
        FControl = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<u_short>(PortOf(ports, "control")));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(connect(FControl, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    ~THttpTestServers() {
        // After an early return from the constructor the socket is still invalid and WSAStartup
        // has not run, so WSACleanup must be skipped too.
        if (FControl != INVALID_SOCKET) {
            closesocket(FControl);
            WSACleanup();
        }
    }
    THttpTestServers(const THttpTestServers&) = delete;
    THttpTestServers& operator=(const THttpTestServers&) = delete;

    int HttpPort = 0, ProxyPort = 0, ClosedPort = 0;

private:
    static int PortOf(const std::string& json, const std::string& key) {
        const size_t at = json.find("\"" + key + "\":");
        // The 3 covers two quotes and the colon: in {"http": 8080} the key is found at 1, and the
        // text from 1 + 4 + 3 = 8 on gives 8080.
        return at == std::string::npos ? 0 : std::stoi(json.substr(at + key.size() + 3));
    }

    SOCKET FControl = INVALID_SOCKET;
};
