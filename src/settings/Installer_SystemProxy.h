// The proxy that the user's Windows internet settings name, to propose on the
// connection page. Windows only.
#pragma once

#include <cstdint>
#include <string>

// True when "ProxyServer" names a proxy; server and port are set only then
// (port 80 when the text after the first ":" is not a number). enabled is
// always set: on with a server, then as "ProxyEnable" says. A value of a type
// that does not fit its read raises ERegistryException.
bool GetSystemProxy(std::string& server, int32_t& port, bool& enabled);
