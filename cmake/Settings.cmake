# Build settings: secrets and addresses fixed for one build of the programs.
set(VORLUME_UPDATE_SERVER_URL "http://update.vorlume.invalid" CACHE STRING
    "Scheme and host of the update server")
set(VORLUME_PRODUCT_WEBSITE_URL "http://www.vorlume.invalid" CACHE STRING
    "Scheme and host of the product web site")
set(VORLUME_CONTAINER_PASSPHRASE "vorlume-development-container" CACHE STRING
    "Pass phrase of every container and package file")
set(VORLUME_SIGNING_KEY "" CACHE FILEPATH
    "PEM private key that signs the containers; empty: a development key in the build folder")
set(VORLUME_SETTINGS_PASSPHRASE "MarbleKiteGuardWord" CACHE STRING
    "Pass phrase of the proxy password stored in the registry")
set(VORLUME_SETTINGS_FILE_PASSPHRASE "CopperLeafHiddenKey" CACHE STRING
    "Pass phrase of the proxy password stored in install.dat")
mark_as_advanced(VORLUME_CONTAINER_PASSPHRASE VORLUME_SIGNING_KEY
                 VORLUME_SETTINGS_PASSPHRASE VORLUME_SETTINGS_FILE_PASSPHRASE)

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in
               ${CMAKE_BINARY_DIR}/generated/BuildSettings.h @ONLY)

# The generated build settings (BuildSettings.h) and resource scripts, for the
# layers that read them.
add_library(vorlume_build_settings INTERFACE)
target_include_directories(vorlume_build_settings INTERFACE ${CMAKE_BINARY_DIR}/generated)
