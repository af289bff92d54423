// The single-instance rule: an exclusive flock on a lock file named after
// the application, in the per-user folder. A second copy leaves a request
// beside it that the running copy picks up to bring its window forward.
#pragma once

// 1 when this process now holds the named instance (or held it already);
// 0 when another process holds it; -1 when no lock file can be made (no
// per-user folder), in which case the caller runs unguarded.
int INSTANCE_claim(const char *name);

// From a second copy: asks the holder of the named instance to show itself.
// 1 when the request was left.
int INSTANCE_notify(const char *name);

// In the holder: 1 when a second copy has asked since the last call (the
// request is consumed), else 0.
int INSTANCE_takerequest();

// Gives the instance up (the lock file stays for the next holder).
void INSTANCE_release();
