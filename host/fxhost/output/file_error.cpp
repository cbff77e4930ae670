// host/fxhost/output/file_error.cpp
#include "host/fxhost/output/file_error.h"

#include "host/fxhost/common/error.h"
#include "host/fxhost/common/system_message.h"

// Turns a Windows error code into a short phrase, without capital or full stop, that callers place
// inside a longer message. Codes that mean the same to the user share one phrase, and a code
// without its own case gets the text of SystemMessage.
std::wstring FileErrorText(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return L"the disk is full";
    case ERROR_ACCESS_DENIED:
      return L"access denied (the folder or the file is read-only or protected)";
    case ERROR_WRITE_PROTECT:
      return L"the folder is on a read-only medium";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return L"the file is in use by another program";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return L"the folder does not exist";
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
      return L"the name is too long for the file system";
    case ERROR_INVALID_NAME:
      return L"the name is not a valid file name";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return L"a file of that name exists";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return L"out of memory";
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_NETNAME_DELETED:
      return L"the drive is no longer available";
    // A call can fail and still leave the last error at 0. The system's own text for 0 reports
    // success, which would contradict the failure message around it.
    case ERROR_SUCCESS:
      return L"the system gave no reason";
    default:
      return SystemMessage(error);
  }
}
