/*
 * Reads version blocks from resource sets and formats version texts. CFileVersionInfo holds a copy
 * of one block and the fixed part derived from it; Open and OpenModule both end in Take, which
 * empties the object first, so a failure leaves it empty and its queries return false or null. The
 * free functions read the program's own block through a fresh object.
 */
#include "app/version_texts.h"

#include <fstream>

#include "app/preference_keys.h"
#include "platform/core/system_info.h"
#include "resources/resource_set.h"

namespace {

// A language file is a resource text; nothing bigger is read.
constexpr std::uintmax_t kLargestResourceFile = 16u << 20;

// Two 16-bit parts in one word, high first: Pack(3, 1) is 0x00030001.
std::uint32_t Pack(std::uint16_t high, std::uint16_t low) { return std::uint32_t(high) << 16 | low; }

}  // namespace

const FixedFileInfo* CFileVersionInfo::Take(const VersionBlock* block) {
    // Both are reset before the null check, so Take(nullptr) is how the other methods empty the
    // object.
    block_.reset();
    fixed_.reset();
    if (!block) return nullptr;
    block_ = *block;
    FixedFileInfo info;
    info.fileVersionMS = Pack(block->fileVersion[0], block->fileVersion[1]);
    info.fileVersionLS = Pack(block->fileVersion[2], block->fileVersion[3]);
    info.productVersionMS = Pack(block->productVersion[0], block->productVersion[1]);
    info.productVersionLS = Pack(block->productVersion[2], block->productVersion[3]);
    info.fileFlags = block->fileFlags;
    info.fileType = block->fileType;
    fixed_ = info;
    return &*fixed_;
}

const FixedFileInfo* CFileVersionInfo::Open(const CString& path) {
    Take(nullptr);
    std::ifstream in(path.ToUtf8(), std::ios::binary);
    if (!in) return nullptr;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure; a size above 16 MiB is refused before a buffer of that size is
    // made.
    if (size < 0 || static_cast<std::uintmax_t>(size) > kLargestResourceFile) return nullptr;
    std::string text(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(text.data(), size)) return nullptr;
    ResourceSet set;
    std::string error;
    // The callback answers every name it is asked for with no contents.
    const auto noFiles = [](std::string_view) -> std::optional<std::string_view> { return std::nullopt; };
    if (!set.Parse(text, path.ToUtf8(), noFiles, error)) return nullptr;
    return Take(set.Version());
}

const FixedFileInfo* CFileVersionInfo::OpenModule(const ResourceSet* module) {
    return Take(module ? module->Version() : ProgramVersionBlock());
}

bool CFileVersionInfo::GetTranslations(std::vector<VersionBlock::Translation>& table) const {
    table.clear();
    // fixed_ and block_ are set together by Take, so testing one covers both.
    if (!fixed_) return false;
    table = block_->translations;
    return true;
}

bool CFileVersionInfo::QueryString(std::string_view languageCodePage, std::string_view key, CString& text) const {
    if (!block_) return false;
    const std::u16string* found = block_->FindString(languageCodePage, key);
    if (!found) return false;
    text = CString(*found);
    return true;
}

CString GetProgramVersionText(std::uint32_t* version) {
    CFileVersionInfo info;
    info.OpenModule(nullptr);
    CString name, product;
    info.QueryString("040904b0", "InternalName", name);
    info.QueryString("040904b0", "ProductVersion", product);
    if (version) {
        std::uint32_t numbers[3] = {};
        std::u16string_view rest = product.view();
        for (std::uint32_t& n : numbers) {
            if (rest.empty() || rest[0] < u'0' || rest[0] > u'9') break;
            // Up to three numbers, each read from the start of what is left, which then moves past
            // the next dot: "2.5.13" gives 2 + 5 x 256 + 13 x 65536 = 853250; "2.5" leaves the
            // third at 0.
            n = static_cast<std::uint32_t>(ParseDecimalNumber(rest));
            const std::size_t dot = rest.find(u'.');
            if (dot == std::u16string_view::npos) break;
            rest.remove_prefix(dot + 1);
        }
        *version = numbers[0] + numbers[1] * 256u + numbers[2] * 65536u;
    }
    // A failed query leaves its string empty, so without a block the result is a single blank.
    return name + u" " + product;
}

WriterVersion ProgramWriterVersion() {
    WriterVersion words;
    CFileVersionInfo info;
    if (const FixedFileInfo* fixed = info.OpenModule(nullptr)) {
        words.major = fixed->fileVersionMS >> 16;
        words.minorBuild = (fixed->fileVersionMS & 0xFFFF) * 65536 + (fixed->fileVersionLS >> 16);
        words.revision = fixed->fileVersionLS & 0xFFFF;
    }
    return words;
}

CString GetOSVersionText() {
    plat::OsVersion v;
    plat::GetOsVersion(v);
    return CString::Format(u"MajorVersion: %i\nMinorVersion: %i\nBuildNumber: %i\nPlatformId: %i\nCSDVersion: %s\n",
                           v.major, v.minor, v.build, 0, v.name);
}

int GetShell32MajorVersion() { return 6; }
