/*
 * Helpers for native '/'-separated paths: most are pure text operations on CString, while
 * FileExists, NormalizePathByShell and IsSameFile ask std::filesystem or plat::PosixFs about the
 * disk, and GetProgramFolder asks for the executable path. ResolveMemberPath and MakeRelativePath
 * are a pair: MakeRelativePath writes the "./" or "../" form against a base file's folder, and
 * ResolveMemberPath turns that form back into an absolute path, both through ExtractFolder.
 * SplitMultiString and JoinMultiString likewise read and write the NUL-separated list of a
 * multi-file dialog: a folder first, then names below it.
 */
#include "app/file_paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/core/file_system.h"
#include "platform/core/system_info.h"

namespace {

// Components of an absolute, normalised path.
std::vector<std::u16string_view> Components(std::u16string_view path) {
    // The views point into path, so path must outlive the returned vector.
    std::vector<std::u16string_view> parts;
    std::size_t i = 0;
    // Each turn first skips a run of slashes, so empty components never appear: "/a//b/" gives "a"
    // and "b".
    while (i < path.size()) {
        while (i < path.size() && path[i] == u'/') ++i;
        // find returns npos when no slash follows; min clamps it to the end so the last component
        // is taken whole.
        const std::size_t end = std::min(path.find(u'/', i), path.size());
        if (end > i) parts.push_back(path.substr(i, end - i));
        i = end;
    }
    return parts;
}

}  // namespace

bool FileExists(const CString& path) {
    if (path.IsEmpty()) return false;
    std::error_code error;
    // The error_code overload does not throw; an error or a not-found status both give false, and
    // status follows links, so a link to a directory is refused.
    const auto status = std::filesystem::status(path.ToUtf8(), error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

CString GetProgramFolder() {
    const CString exe = plat::GetExecutablePath();
    // Keeps everything up to and including the last '/': "/usr/bin/app" gives "/usr/bin/"; a path
    // without any '/' gives empty.
    const std::size_t slash = exe.ReverseFind(u'/');
    return slash == CString::npos ? CString() : exe.Left(slash + 1);
}

CString GetProgramDataFolder() { return DataFolderOf(GetProgramFolder()); }

CString DataFolderOf(const CString& programFolder) {
    static constexpr std::u16string_view bin = u"/bin/";
    const std::u16string_view folder = programFolder.view();
    // Only a folder longer than "/bin/" and ending in it qualifies: "/opt/x/bin/" (11 units) keeps
    // its first 11 - 5 + 1 = 7 units, "/opt/x/", and the share path is appended; "/bin/" alone or
    // "/opt/x/" is returned unchanged.
    if (folder.size() <= bin.size() || folder.substr(folder.size() - bin.size()) != bin) return programFolder;
    const CString share = CString(folder.substr(0, folder.size() - bin.size() + 1)) + u"share/wendelkast/";
    std::error_code error;
    // An error from is_directory also falls back to the executable's folder.
    return std::filesystem::is_directory(share.ToUtf8(), error) ? share : programFolder;
}

CString ExtractFolder(const CString& path) { return plat::ParentPath(path); }

CString ResolveMemberPath(const CString& baseFile, const CString& stored) {
    // Only a leading '.' marks a relative path here, so a bare name such as "a.kem" passes through
    // unchanged.
    if (stored.IsEmpty() || stored[0] != u'.') return stored;
    CString relative = stored;
    relative.Replace(u'\\', u'/');
    const CString folder = ExtractFolder(baseFile);
    CString full;
    // An empty folder (baseFile is a bare name) resolves relative alone; when GetFullPathName
    // fails, the stored text comes back rather than an empty path.
    if (!plat::PosixFs().GetFullPathName(folder.IsEmpty() ? relative : folder + u"/" + relative, full)) return stored;
    return full;
}

CString MakeRelativePath(const CString& fromFile, const CString& to) {
    if (!fromFile.StartsWith(u"/") || !to.StartsWith(u"/")) return to;
    const CString fromFolder = plat::NormalizePath(ExtractFolder(fromFile));
    const CString target = plat::NormalizePath(to);
    const auto from = Components(fromFolder.view());
    const auto parts = Components(target.view());
    std::size_t common = 0;
    while (common < from.size() && common < parts.size() && from[common] == parts[common]) ++common;
    CString out;
    if (common == from.size()) {
        out = u".";
    } else {
        // One ".." for each unshared folder component; the example above gives ".." and then
        // "/x/y.kem", making "../x/y.kem".
        for (std::size_t i = common; i < from.size(); ++i) out += i == common ? u".." : u"/..";
    }
    for (std::size_t i = common; i < parts.size(); ++i) {
        out += u'/';
        out += parts[i];
    }
    // Components drops a trailing '/', so it is put back here; a target equal to the folder itself
    // gives "." and then "./".
    if (target.EndsWith(u'/') && !out.EndsWith(u'/')) out += u'/';
    return out;
}

CString GetFileBaseName(const CString& path) {
    CString name = path.Mid(path.ReverseFind(u'/') == CString::npos ? 0 : path.ReverseFind(u'/') + 1);
    const std::size_t dot = name.ReverseFind(u'.');
    // Only the name part is searched, so a dot in a folder name ("/a.d/b") is never taken for an
    // extension.
    if (dot != CString::npos && dot > 0) name.Truncate(dot);
    return name;
}

std::size_t NormalizePathByShell(const CString& path, char16_t* buffer, std::size_t size) {
    CString full;
    if (path.IsEmpty() || !plat::PosixFs().GetFullPathName(path, full)) return 0;
    std::error_code error;
    // symlink_status does not follow links, so a dangling link still counts as existing; an error
    // from the query gives 0.
    if (!std::filesystem::exists(std::filesystem::symlink_status(full.ToUtf8(), error)) || error) return 0;
    // size must exceed the length to leave room for the NUL: a 5-unit path needs a size of 6 or
    // more.
    if (!buffer || full.GetLength() >= size) return 0;
    std::copy(full.view().begin(), full.view().end(), buffer);
    buffer[full.GetLength()] = u'\0';
    return full.GetLength();
}

CString UnquoteWholeName(const CString& name) {
    const std::u16string_view text = name.view();
    // A lone '"' (size 1) is kept as it is; '""' becomes the empty name.
    if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"')
        return CString(text.substr(1, text.size() - 2));
    return name;
}

std::vector<CString> SplitMultiString(std::u16string_view text) {
    std::vector<CString> strings;
    std::size_t i = 0;
    while (i < text.size()) {
        // A missing final NUL is tolerated: min clamps npos, and the last string runs to the end
        // of the view.
        const std::size_t end = std::min(text.find(u'\0', i), text.size());
        if (end == i) break;  // the empty string that ends the list
        strings.emplace_back(text.substr(i, end - i));
        i = end + 1;
    }
    // Zero strings or one string is returned as read; the folder-and-names form needs at least
    // two.
    if (strings.size() <= 1) return strings;
    const CString folder = strings.front();
    std::vector<CString> paths;
    for (std::size_t k = 1; k < strings.size(); ++k) {
        // A root folder "/" already ends in '/', so no second slash is added.
        paths.push_back(folder.EndsWith(u'/') ? folder + strings[k] : folder + u"/" + strings[k]);
    }
    return paths;
}

CString JoinMultiString(const std::vector<CString>& paths) {
    if (paths.size() <= 1) return paths.empty() ? CString() : paths.front();
    auto below = [](const CString& path, const CString& folder) {
        const CString prefix = folder.EndsWith(u'/') ? folder : folder + u"/";
        // The strict length test means a path equal to the folder plus '/' is not below it, so
        // every path keeps a non-empty rest.
        return path.GetLength() > prefix.GetLength() && path.StartsWith(prefix.view());
    };
    CString folder = ExtractFolder(paths.front());
    // Climbs from the first path's folder until every path lies strictly below it, stopping at the
    // root or when ExtractFolder yields an empty or unchanged parent.
    while (!std::all_of(paths.begin(), paths.end(), [&](const CString& p) { return below(p, folder); })) {
        const CString parent = ExtractFolder(folder);
        if (parent.IsEmpty() || parent == folder) break;
        folder = parent;
    }
    // skip is the folder's length plus its separator: folder "/a" skips 3 units of "/a/b.kem",
    // leaving "b.kem"; min guards a path shorter than that.
    const std::size_t skip = folder.EndsWith(u'/') ? folder.GetLength() : folder.GetLength() + 1;
    std::u16string text = folder.str();
    text.push_back(u'\0');
    for (const CString& path : paths) {
        text += path.view().substr(std::min(skip, path.GetLength()));
        text.push_back(u'\0');
    }
    // With the NUL after the last name this leaves two NULs at the end: the empty string that
    // SplitMultiString stops at.
    text.push_back(u'\0');
    return CString(text);
}

CString ProposedSaveName(const CString& title, std::u16string_view extension, const CString& fallback) {
    std::u16string_view name = title.view();
    // With none of the characters present, find_first_of gives npos and substr keeps the whole
    // title; a title starting with a blank yields empty and so the fallback.
    name = name.substr(0, name.find_first_of(u" #%;/\\"));
    CString result = name.empty() ? fallback : CString(name);
    result += u'.';
    result += CString(extension);
    return result;
}

bool IsSameFile(const CString& a, const CString& b) {
    plat::FileSystem& fs = plat::PosixFs();
    CString realA, realB;
    plat::FindData dataA, dataB;
    // All four lookups must succeed; otherwise only the exact texts are compared, so two spellings
    // of one missing file are not the same file.
    if (fs.ResolvePath(a, realA) && fs.ResolvePath(b, realB) && fs.GetFindData(realA, dataA) &&
        fs.GetFindData(realB, dataB))
        return dataA.device == dataB.device && dataA.inode == dataB.inode;
    return a == b;
}
