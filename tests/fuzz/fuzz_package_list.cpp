// Reads arbitrary bytes as the carried package list and as the server's
// answer. The carried list never raises, the answer raises only the
// library's Exception, and afterwards every package is found under its id,
// no id twice, no flagged package when flagged ones are excluded, and the
// options stay free of repeats outside embedded mode.
#include "packages/Unit_VorlumePackageList.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

namespace {

void Check(TVorlumePackageList& list) {
    std::set<int32_t> ids;
    for (int32_t i = 0; i < list.Count(); ++i) {
        TVorlumeUpdaterPackage* p = list.Items(i);
        if (!ids.insert(p->Id).second || list.FindPackage(p->Id) != p) abort();
        if (!list.IncludeFlagged && (p->Flags & 1) != 0) abort();
    }
    if (!list.Embedded) {
        const std::set<std::string> distinct(list.Options.begin(), list.Options.end());
        if (distinct.size() != list.Options.size()) abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the mode and the options given beforehand.
    const uint8_t mode = data[0];
    TVorlumePackageList list((mode & 1) != 0, (mode & 2) != 0);
    if ((mode & 4) != 0) list.AddOption("A");
    if ((mode & 8) != 0) list.AddOption("B");

    TMemoryStream stream;
    if (size > 1) stream.WriteBuffer(data + 1, static_cast<int32_t>(size - 1));
    stream.SetPosition(0);
    list.LoadPackageList(stream);
    Check(list);

    stream.SetPosition(0);
    try {
        list.ReadServerList(stream);
    } catch (const Exception&) {
        // A text that is no package list; what was taken before stays.
    }
    Check(list);
    return 0;
}
