#pragma once
// The reaper: waits in the background for the end of children of this process that nobody
// else will wait for (a user's program whose end nobody waits for any more), so that none of
// them stays behind as a zombie. It never signals a child: each runs as long as it likes.
//
// One thread of its own, started with the first child handed over and ended (joined) when
// the process ends; it sleeps until one of its children ends (a pidfd per child). Children
// still running then are left to the system, which reaps them once this process is gone.
//
// Threads: any thread may hand a child over. Errors: none reported; a child that cannot be
// watched by a pidfd is looked at once a second instead.
namespace plat {

// Takes over the child pid (not yet waited for; nobody else may wait for it afterwards).
void ReapInBackground(int pid);

// The number of children handed over whose end has not been waited for yet (tests).
int ChildrenAwaitingReap();

}  // namespace plat
