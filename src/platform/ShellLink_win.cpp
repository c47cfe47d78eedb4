#include "platform/ShellLink.h"

#include "platform/Exceptions.h"
#include "platform/Handles.h"
#include "platform/WideText.h"

#include <windows.h>
#include <shlobj.h>

void SaveShellLink(const std::string& linkFile, const std::string& target,
                   const std::string& workingDirectory, const std::string& arguments) {
    TComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.put_void())) || !link)
        throw Exception("Cannot create the shell link object");
    TComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.put_void())) || !file)
        throw Exception("The shell link object has no IPersistFile interface");
    link->SetPath(Wide(target).c_str());
    link->SetWorkingDirectory(Wide(workingDirectory).c_str());
    link->SetArguments(Wide(arguments).c_str());
    file->Save(Wide(linkFile).c_str(), FALSE);
}
