// The container keys of this build: the pass phrase from the build settings
// and the public half of the build's signing key.
#include "keys/BuildContainerKeys.h"

#include "BuildSettings.h"
#include "ContainerPublicKey.h"
#include "packages/Unit_CryptedResource.h"

void RegisterBuildContainerKeys() {
    RegisterBuiltInContainerKeys(
        {BuildSettings::ContainerPassPhrase,
         {BuildSettings::ContainerPublicKey.Modulus, BuildSettings::ContainerPublicKey.Exponent}});
}
