// Failures of the file system on demand, for this test program only: it
// defines open, openat, write and fsync itself, in front of the C library's (and
// the sanitizers'), and passes every call on unless a fault is armed. An
// armed fault fails the calls that write into one folder with an errno,
// as a full disk, a read-only file system or a refused folder would.
#pragma once

#include <functional>
#include <string>

namespace alg::test {

enum class FaultAt {
  Create,   // opening a file for writing (a temporary file or the file itself)
  Write,    // writing into a file of the folder
  Sync,     // flushing such a file to the disk
  Unnamed,  // making an unnamed file (O_TMPFILE) there, as a file system without them
  // An older file system: no unnamed files (EOPNOTSUPP) and no rename
  // that refuses to replace (renameat2 with flags fails with err); with
  // NoLinks no hard links either (linkat fails with EPERM).
  OldFileSystem,
  NoLinks,
};

struct FileFault {
  FaultAt at = FaultAt::Write;
  int err = 0;          // the errno the call fails with
  std::string folder;   // absolute; relative names count as inside it
  long passWrites = 0;  // writes let through before the first failure
};

// Arms the fault until DisarmFileFault; counts what it failed.
void ArmFileFault(const FileFault& fault);
void DisarmFileFault();
// Calls during once, right after a file is made in the armed fault's
// folder (O_CREAT or O_TMPFILE), whatever the fault (a FaultAt::Write of
// err 0 fails nothing): what the folder holds while a save is under way.
// Arm the fault first; disarming forgets it.
void WatchCreation(std::function<void()> during);
// Calls during once, right before a rename onto entry (a name of the
// armed fault's folder), whatever the fault: what another program may do
// between a save's last look at its target and the rename.
void WatchRenameOnto(const std::string& entry, std::function<void()> during);
// How many calls the armed faults failed since the last ArmFileFault.
long FaultsInjected();

}  // namespace alg::test
