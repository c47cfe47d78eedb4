// The container keys of this build: the pass phrase from the build settings
// and the public half of the build's signing key.
#include "BuildSettings.h"
#include "ContainerPublicKey.h"
#include "packages/Unit_CryptedResource.h"

const TContainerKeys& BuiltInContainerKeys() {
    static const TContainerKeys keys{
        BuildSettings::ContainerPassPhrase,
        {BuildSettings::ContainerPublicKey.Modulus, BuildSettings::ContainerPublicKey.Exponent}};
    return keys;
}
