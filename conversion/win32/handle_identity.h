#pragma once

#include "conversion/system_file.h"

// The identity of the file or folder behind an open Windows HANDLE: its volume serial
// number and its file index, from GetFileInformationByHandle.
TFileIdentity IdentityOfHandle(void* Handle);
