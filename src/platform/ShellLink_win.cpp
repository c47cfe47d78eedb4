#include "platform/ShellLink.h"

#include "platform/Exceptions.h"
#include "platform/Handles.h"
#include "platform/WideText.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>

namespace {
void Check(HRESULT result, const std::string& what) {
    if (FAILED(result)) {
        char code[16];
        snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
        throw Exception("Cannot " + what + " (" + code + ")");
    }
}
}  // namespace

void SaveShellLink(const std::string& linkFile, const std::string& target,
                   const std::string& workingDirectory, const std::string& arguments) {
    TComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.put_void())) || !link)
        throw Exception("Cannot create the shell link object");
    TComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.put_void())) || !file)
        throw Exception("The shell link object has no IPersistFile interface");
    Check(link->SetPath(Wide(target).c_str()), "set the shell link's target");
    Check(link->SetWorkingDirectory(Wide(workingDirectory).c_str()), "set the shell link's working directory");
    Check(link->SetArguments(Wide(arguments).c_str()), "set the shell link's arguments");
    Check(file->Save(Wide(linkFile).c_str(), FALSE), "save the shell link \"" + linkFile + "\"");
}
