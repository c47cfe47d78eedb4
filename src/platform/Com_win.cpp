#include "platform/Com.h"

#include <objbase.h>

TComApartment::TComApartment()
    : FInitialized(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}

TComApartment::~TComApartment() {
    if (FInitialized) CoUninitialize();
}
