// The container keys this build signs with, for each program to register
// once at start-up (see BuiltInContainerKeys).
#pragma once

void RegisterBuildContainerKeys();
