#pragma once
// TreeCrawl: walks both roots into the record tree at once, directory by directory.
//
// A directory of the tree is one piece of work: its listing on each side where it is a
// directory (DirectoryReader: questions, leftovers), each listing sorted by the tree's
// upper-cased names, then one pass that merges both sorted listings with the node's sorted
// children, entering each entry as that side's current stamp (new nodes where the tree had
// none). Its subdirectories become pieces of work of their own. Where the file system says
// listing in parallel pays (FileSystem::RunsInParallel), several threads take pieces at
// once: each piece changes only its own node's children and the records of those
// children, so no two threads touch the same part of the tree. Elsewhere one thread walks
// depth first in name order, so test runs are deterministic.
//
// What an entry gets: its side's stamp, except a second name of one directory that differs
// from one before it only in case (a case twin, which keeps the first one's stamp). An entry
// that cannot be synchronised (NotSynchronisableReason) is kept and marked
// FG_NOT_SYNCHRONISABLE with a warning naming its path, and its contents are not walked on
// that side. A directory whose listing was skipped, cut short or that vanished since its
// parent was listed gets FG_LEFT_INACCESSIBLE / FG_RIGHT_INACCESSIBLE. Symbolic links are
// entries but are never followed or descended into. Both roots are held on the file
// system for the walk, so nothing below a root is listed through a link.
//
// Errors and the end: an answered listing question's record is logged (the walk then
// finishes with errors); an abort answer ends the walk of every side, and the side it came
// from is not complete. A cancel (Watcher::IsCancelled, polled before every listing) ends
// the walk with the cancel logged.
//
// Threads: Run is called on one thread and returns when every thread it started has
// ended. The tree must not be touched by anyone else meanwhile; the watcher and the
// logger are called from every crawling thread (both are safe for that).
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/core/cstring.h"
#include "platform/core/file_system.h"

class CLogger;
class FSTreeNode;
class Watcher;

// Why an entry cannot be synchronised (the string id of its warning), or 0. twin: another
// name of the same directory before it differs from this one only in case. pathTooLong:
// its relative path is beyond the root's bound (MaxRelativePathBytes).
std::uint32_t NotSynchronisableReason(const plat::FindData& data, bool twin, bool pathTooLong);

class TreeCrawl {
public:
    struct Outcome {
        // 0 done, 2 done with errors (logged), 1 cancelled or ended by an answer.
        int result = 0;
        // The side (0 left, 1 right) whose root could not be listed or whose question was
        // answered with an end; -1 when no answer ended the walk. The walk of that side is
        // not complete (nor is the other's, which ended with it).
        int endedSide = -1;
        // Per side: at least one entry was found.
        bool sawEntry[2] = {false, false};
        // The walk ended on a cancel (logged).
        bool cancelled = false;
    };

    // fs, watcher and logger (both may be null) must outlive the crawl. threads: the most
    // threads that crawl at once (the calling one included); 1, or any number where the
    // file system does not list in parallel, crawls on the calling thread only.
    TreeCrawl(plat::FileSystem& fs, Watcher* watcher, CLogger* logger, bool ignoreAccessDenied, unsigned threads);

    // Called for every node below the root once the walk has made its record complete (its
    // stamps of both sides, its own marks, its path; a directory's once its own listings
    // were read), on the crawling thread that did it: each node once, and never two calls
    // for one node at once. Not called for the nodes of a walk that ended early.
    using Completed = std::function<void(FSTreeNode& node)>;

    // Walks leftRoot and rightRoot (absolute, ending in '/') into the tree below root,
    // which must be pruned (no current stamps, as Scan step 0 leaves it).
    Outcome Run(FSTreeNode& root, const CString& leftRoot, const CString& rightRoot, const Completed& completed = {});

    // The threads a crawl on fs uses by default: a few where it lists in parallel, else 1.
    static unsigned DefaultThreads(const plat::FileSystem& fs);

private:
    plat::FileSystem& fs_;
    Watcher* watcher_;
    CLogger* logger_;
    bool ignoreAccessDenied_;
    unsigned threads_;
};
