// Every call on the system that the store, the log, the console, the batch
// reader and the run-time error path make on Windows, reached through one table of
// function pointers. The table starts out holding the system's own calls; a
// test replaces entries one by one (platform/fault_injection.h) to make a
// call fail, or report something else, in-process.
#pragma once

#include <windows.h>

#include <aclapi.h>

struct WindowsCalls {
  DWORD(WINAPI* GetFullPathNameA)(LPCSTR name, DWORD size, LPSTR path, LPSTR* base);
  HANDLE(WINAPI* CreateFileA)
  (LPCSTR name, DWORD access, DWORD sharing, LPSECURITY_ATTRIBUTES security, DWORD disposition,
   DWORD flags, HANDLE model);
  DWORD(WINAPI* GetFileAttributesA)(LPCSTR name);
  DWORD(WINAPI* GetFileType)(HANDLE file);
  BOOL(WINAPI* GetFileInformationByHandle)(HANDLE file, LPBY_HANDLE_FILE_INFORMATION status);
  BOOL(WINAPI* CloseHandle)(HANDLE handle);
  BOOL(WINAPI* LockFileEx)
  (HANDLE file, DWORD flags, DWORD reserved, DWORD low, DWORD high, LPOVERLAPPED at);
  BOOL(WINAPI* UnlockFileEx)(HANDLE file, DWORD reserved, DWORD low, DWORD high, LPOVERLAPPED at);
  HANDLE(WINAPI* FindFirstFileA)(LPCSTR pattern, LPWIN32_FIND_DATAA found);
  BOOL(WINAPI* FindNextFileA)(HANDLE search, LPWIN32_FIND_DATAA found);
  BOOL(WINAPI* FindClose)(HANDLE search);
  HANDLE(WINAPI* OpenProcess)(DWORD access, BOOL inherit, DWORD process);
  DWORD(WINAPI* WaitForSingleObject)(HANDLE object, DWORD milliseconds);
  DWORD(WINAPI* GetCurrentProcessId)();
  BOOL(WINAPI* DeleteFileA)(LPCSTR name);
  BOOL(WINAPI* ReadFile)(HANDLE file, LPVOID buffer, DWORD size, LPDWORD got, LPOVERLAPPED at);
  BOOL(WINAPI* WriteFile)
  (HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written, LPOVERLAPPED at);
  BOOL(WINAPI* SetFileInformationByHandle)
  (HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID information, DWORD size);
  DWORD(WINAPI* GetSecurityInfo)
  (HANDLE object, SE_OBJECT_TYPE type, SECURITY_INFORMATION which, PSID* owner, PSID* group,
   PACL* dacl, PACL* sacl, PSECURITY_DESCRIPTOR* descriptor);
  BOOL(WINAPI* GetSecurityDescriptorControl)
  (PSECURITY_DESCRIPTOR descriptor, PSECURITY_DESCRIPTOR_CONTROL control, LPDWORD revision);
  DWORD(WINAPI* SetSecurityInfo)
  (HANDLE object, SE_OBJECT_TYPE type, SECURITY_INFORMATION which, PSID owner, PSID group,
   PACL dacl, PACL sacl);
  DWORD(WINAPI* GetNamedSecurityInfoA)
  (LPCSTR name, SE_OBJECT_TYPE type, SECURITY_INFORMATION which, PSID* owner, PSID* group,
   PACL* dacl, PACL* sacl, PSECURITY_DESCRIPTOR* descriptor);
  HLOCAL(WINAPI* LocalFree)(HLOCAL memory);
  BOOL(WINAPI* FlushFileBuffers)(HANDLE file);
  BOOL(WINAPI* MoveFileExA)(LPCSTR from, LPCSTR to, DWORD flags);
  BOOL(WINAPI* GetFileSizeEx)(HANDLE file, PLARGE_INTEGER size);
  BOOL(WINAPI* SetFilePointerEx)
  (HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER position, DWORD from);
  BOOL(WINAPI* SetEndOfFile)(HANDLE file);
  HANDLE(WINAPI* GetStdHandle)(DWORD which);
  // Ends the process; a test's replacement may return by throwing.
  void (*exit)(int status);
};

// The table every binding calls through.
extern WindowsCalls system_calls;

// The system's own calls, as the table starts out.
const WindowsCalls& OriginalWindowsCalls();
