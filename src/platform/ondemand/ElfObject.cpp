/*
 * Reads what a loader would need to know of an x86-64 shared object, without loading it: its own
 * name, the objects it needs, its search paths and, on request, which of the wanted functions it
 * defines. The path overload opens the file and supplies a reader; the other overload does the
 * parsing through that reader alone. Parsing goes from the ELF header to the program headers, then
 * the dynamic table, then the strings and symbols that table points to. Offsets, sizes and counts
 * come from the file, so they are checked against its size or a fixed limit before use, and a
 * failure comes back as a text instead of an object.
 */
#include "platform/ondemand/ElfObject.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace ondemand {

namespace {

// Far above any real object's, so that a hostile file cannot make the reading large.
constexpr std::uint16_t maxProgramHeaders = 256;
constexpr std::uint16_t maxSectionHeaders = 8192;
constexpr std::uint64_t maxDynamicEntries = 4096;
constexpr std::uint64_t maxTableBytes = 64ull << 20;
constexpr std::size_t maxNameBytes = 4096;
constexpr std::size_t maxNeeded = 512;

// The failure texts are predicates, to be read after the name of the file.
const std::string cutShort = "is cut short";
const std::string notAnObject = "is no x86-64 shared object";
const std::string damaged = "is damaged";

// Holds the reader by reference, so it must not outlive the call that made it.
struct Reading {
    const ElfReader& read;
    std::uint64_t fileSize;

    // Whether [offset, offset + size) lies within the file.
    bool within(std::uint64_t offset, std::uint64_t size) const
    {
        // Subtracting instead of adding keeps a huge offset or size from wrapping round. In a file
        // of 100 bytes, offset 90 takes a size of 10 but not 11.
        return offset <= fileSize && size <= fileSize - offset;
    }
    template <typename T>
    bool value(std::uint64_t offset, T* into) const
    {
        return within(offset, sizeof(T)) && read(offset, sizeof(T), reinterpret_cast<char*>(into));
    }
    // Checks the size before the buffer grows, so a false size in the file cannot cause a large
    // allocation. A size of zero succeeds without calling the reader.
    bool bytes(std::uint64_t offset, std::uint64_t size, std::vector<char>& into) const
    {
        if (size > maxTableBytes || !within(offset, size))
            return false;
        into.resize(std::size_t(size));
        return size == 0 || read(offset, std::size_t(size), into.data());
    }
};

// The file offset of a loaded address; none outside every loaded segment's file part.
std::optional<std::uint64_t> offsetOf(const std::vector<Elf64_Phdr>& loads, std::uint64_t address, std::uint64_t size)
{
    // The dynamic table gives addresses, while reading needs file offsets. With a segment at
    // address 0x2000, file offset 0x1000 and 0x500 bytes in the file, address 0x2100 becomes
    // offset 0x1100, and up to 0x400 bytes fit from there. The part of a segment beyond p_filesz
    // has no bytes in the file and is not matched.
    for (const Elf64_Phdr& load : loads)
        if (address >= load.p_vaddr && address - load.p_vaddr <= load.p_filesz
            && size <= load.p_filesz - (address - load.p_vaddr))
            return load.p_offset + (address - load.p_vaddr);
    return std::nullopt;
}

// The text at `offset` of a string table; none when it runs off the table or is too long.
std::optional<std::string> stringAt(const std::vector<char>& table, std::uint64_t offset)
{
    if (offset >= table.size())
        return std::nullopt;
    const char* start = table.data() + offset;
    // One byte more than the longest name leaves room for its terminator, so a name of exactly
    // 4096 bytes is still accepted.
    const std::size_t room = std::min<std::size_t>(table.size() - std::size_t(offset), maxNameBytes + 1);
    const void* end = std::memchr(start, '\0', room);
    if (!end)
        return std::nullopt;
    return std::string(start, static_cast<const char*>(end));
}

// Empty parts are kept: "a::b" gives "a", "" and "b", and an empty list gives one empty path.
std::vector<std::string> splitPaths(const std::string& list)
{
    std::vector<std::string> paths;
    std::size_t from = 0;
    while (from <= list.size()) {
        const std::size_t colon = std::min(list.find(':', from), list.size());
        paths.push_back(list.substr(from, colon - from));
        from = colon + 1;
    }
    return paths;
}

// The count of the dynamic symbol table's entries from a GNU hash table, as the loader
// walks it: past the last symbol any bucket names, to the end of its chain.
std::optional<std::uint64_t> gnuHashSymbols(const Reading& reading, std::uint64_t offset)
{
    std::uint32_t header[4] = {};
    if (!reading.within(offset, sizeof header) || !reading.read(offset, sizeof header, reinterpret_cast<char*>(header)))
        return std::nullopt;
    const std::uint64_t buckets = header[0];
    const std::uint64_t firstSymbol = header[1];
    const std::uint64_t bloomWords = header[2];
    if (buckets > (1u << 24) || bloomWords > (1u << 24))
        return std::nullopt;
    // The table is laid out as a 16-byte header, the bloom filter in 8-byte words, the buckets and
    // then the chains, both in 4-byte words. The limits above keep these sums from overflowing.
    const std::uint64_t bucketsAt = offset + sizeof header + bloomWords * 8;
    std::vector<char> table;
    if (!reading.bytes(bucketsAt, buckets * 4, table))
        return std::nullopt;
    std::uint32_t last = 0;
    for (std::uint64_t index = 0; index < buckets; ++index) {
        std::uint32_t bucket = 0;
        std::memcpy(&bucket, table.data() + index * 4, 4);
        last = std::max(last, bucket);
    }
    // No bucket names a hashed symbol, so the table holds just the unhashed ones before
    // firstSymbol.
    if (last < firstSymbol)
        return firstSymbol;
    const std::uint64_t chainsAt = bucketsAt + buckets * 4;
    // Chain words start at firstSymbol, and a set lowest bit marks the end of a chain. With
    // firstSymbol 5 and a highest bucket of 9, words 4, 5 and 6 belong to symbols 9, 10 and 11; if
    // the last is the first odd one, the count is 12. The step limit ends the walk when no end
    // mark turns up.
    for (std::uint64_t symbol = last; symbol - last < (1u << 24); ++symbol) {
        std::uint32_t hash = 0;
        if (!reading.value(chainsAt + (symbol - firstSymbol) * 4, &hash))
            return std::nullopt;
        if (hash & 1)
            return symbol + 1;
    }
    return std::nullopt;
}

} // namespace

// With `wanted` null only the names and paths are read, and `functions` gets no entries.
std::variant<ElfObject, std::string> readElfObject(const ElfReader& read, std::uint64_t fileSize,
                                                   const WantedFunctions* wanted)
{
    const Reading reading{read, fileSize};
    Elf64_Ehdr header {};
    if (!reading.value(0, &header)) {
        // An object's start alone is one cut short; anything else is none.
        char magic[SELFMAG] = {};
        // Ten bytes that start with the ELF magic are cut short; a short text file is no object.
        const bool elf = reading.within(0, SELFMAG) && read(0, SELFMAG, magic) && std::memcmp(magic, ELFMAG, SELFMAG) == 0;
        return elf ? cutShort : notAnObject;
    }
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64
        || header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_type != ET_DYN || header.e_machine != EM_X86_64)
        return notAnObject;
    if (header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum == 0 || header.e_phnum > maxProgramHeaders)
        return damaged;
    std::vector<Elf64_Phdr> programs(header.e_phnum);
    if (!reading.within(header.e_phoff, std::uint64_t(header.e_phnum) * sizeof(Elf64_Phdr)))
        return cutShort;
    if (!read(header.e_phoff, programs.size() * sizeof(Elf64_Phdr), reinterpret_cast<char*>(programs.data())))
        return cutShort;

    // Whole: every segment the loader maps, and the section table after them.
    std::vector<Elf64_Phdr> loads;
    std::optional<Elf64_Phdr> dynamic;
    for (const Elf64_Phdr& program : programs) {
        if (program.p_type == PT_LOAD) {
            // A segment may be larger in memory than in the file, the rest being zero-filled, but
            // never the other way round.
            if (program.p_filesz > program.p_memsz)
                return damaged;
            if (!reading.within(program.p_offset, program.p_filesz))
                return cutShort;
            loads.push_back(program);
        } else if (program.p_type == PT_DYNAMIC) {
            dynamic = program;
        }
    }
    if (loads.empty() || !dynamic)
        return notAnObject;
    // An offset of zero means there is no section table. The sections are not used here; their
    // place is checked because a missing tail of the file shows up there.
    if (header.e_shoff != 0) {
        if (header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shnum > maxSectionHeaders)
            return damaged;
        if (!reading.within(header.e_shoff, std::uint64_t(header.e_shnum) * sizeof(Elf64_Shdr)))
            return cutShort;
    }

    // The dynamic table: the names and the tables of symbols and strings.
    if (dynamic->p_filesz / sizeof(Elf64_Dyn) > maxDynamicEntries)
        return damaged;
    std::vector<char> entries;
    if (!reading.bytes(dynamic->p_offset, dynamic->p_filesz, entries))
        return cutShort;
    // Optionals tell an absent entry from one whose value is 0. String entries hold offsets into
    // the string table, which may come later in the list, so they are only collected here and
    // resolved after the loop.
    std::optional<std::uint64_t> strtab, strsz, symtab, hash, gnuHash;
    std::vector<std::uint64_t> needed;
    std::optional<std::uint64_t> soname, runpath, rpath;
    for (std::size_t at = 0; at + sizeof(Elf64_Dyn) <= entries.size(); at += sizeof(Elf64_Dyn)) {
        Elf64_Dyn entry {};
        std::memcpy(&entry, entries.data() + at, sizeof entry);
        if (entry.d_tag == DT_NULL)
            break;
        const std::uint64_t value = entry.d_un.d_val;
        switch (entry.d_tag) {
        case DT_STRTAB: strtab = value; break;
        case DT_STRSZ: strsz = value; break;
        case DT_SYMTAB: symtab = value; break;
        case DT_HASH: hash = value; break;
        case DT_GNU_HASH: gnuHash = value; break;
        case DT_SONAME: soname = value; break;
        case DT_RUNPATH: runpath = value; break;
        case DT_RPATH: rpath = value; break;
        case DT_NEEDED:
            if (needed.size() == maxNeeded)
                return damaged;
            needed.push_back(value);
            break;
        default: break;
        }
    }
    if (!strtab || !strsz || *strsz > maxTableBytes)
        return damaged;
    const auto stringsAt = offsetOf(loads, *strtab, *strsz);
    if (!stringsAt || !reading.within(*stringsAt, *strsz))
        return damaged;
    // The whole string table when the symbols are read; otherwise its start, where the
    // linker puts the names of the objects needed, and any other name on its own.
    constexpr std::uint64_t namesWindow = 16 * 1024;
    std::vector<char> strings;
    if (!reading.bytes(*stringsAt, wanted ? *strsz : std::min(*strsz, namesWindow), strings))
        return damaged;

    ElfObject object;
    std::vector<char> one;
    const auto name = [&](std::uint64_t offset, std::string& into) {
        std::optional<std::string> text = stringAt(strings, offset);
        // A miss in the first 16 KiB may still be a valid name further on, so it is read from the
        // file by itself. When symbols are wanted the whole table is already in memory, and a miss
        // is final.
        if (!text && !wanted && offset < *strsz) {
            const std::uint64_t room = std::min<std::uint64_t>(*strsz - offset, maxNameBytes + 1);
            if (reading.bytes(*stringsAt + offset, room, one))
                text = stringAt(one, 0);
        }
        if (!text)
            return false;
        into = std::move(*text);
        return true;
    };
    if (soname && !name(*soname, object.soname))
        return damaged;
    for (const std::uint64_t offset : needed)
        if (!name(offset, object.needed.emplace_back()))
            return damaged;
    std::string paths;
    // DT_RUNPATH wins when both entries exist, and oldRunPath is set only when the paths come from
    // DT_RPATH.
    if (runpath || rpath) {
        if (!name(runpath ? *runpath : *rpath, paths))
            return damaged;
        object.runPaths = splitPaths(paths);
        object.oldRunPath = !runpath;
    }
    if (!wanted)
        return object;

    // The symbols: their count from the hash tables the loader uses.
    if (!symtab)
        return damaged;
    std::optional<std::uint64_t> count;
    if (gnuHash) {
        // The size of 16 covers just the header of the hash table; gnuHashSymbols checks the rest
        // against the file as it reads.
        if (const auto at = offsetOf(loads, *gnuHash, 16))
            count = gnuHashSymbols(reading, *at);
    } else if (hash) {
        std::uint32_t counts[2] = {};
        // The second word of this older table is its chain count, which equals the number of
        // symbols.
        if (const auto at = offsetOf(loads, *hash, sizeof counts); at && reading.within(*at, sizeof counts)
                                                                  && read(*at, sizeof counts, reinterpret_cast<char*>(counts)))
            count = counts[1];
    }
    // Dividing the limit keeps the multiplication below from overflowing; at 24 bytes a symbol it
    // allows 2,796,202 of them.
    if (!count || *count > maxTableBytes / sizeof(Elf64_Sym))
        return damaged;
    const auto symbolsAt = offsetOf(loads, *symtab, *count * sizeof(Elf64_Sym));
    std::vector<char> symbols;
    if (!symbolsAt || !reading.bytes(*symbolsAt, *count * sizeof(Elf64_Sym), symbols))
        return damaged;
    for (std::size_t at = 0; at + sizeof(Elf64_Sym) <= symbols.size(); at += sizeof(Elf64_Sym)) {
        Elf64_Sym symbol {};
        std::memcpy(&symbol, symbols.data() + at, sizeof symbol);
        const unsigned type = ELF64_ST_TYPE(symbol.st_info);
        const unsigned binding = ELF64_ST_BIND(symbol.st_info);
        // Undefined symbols are ones this object imports, and local ones cannot be found by other
        // objects, so neither counts as a function it offers.
        if (symbol.st_shndx == SHN_UNDEF || (type != STT_FUNC && type != STT_GNU_IFUNC)
            || (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE))
            continue;
        if (symbol.st_name >= strings.size())
            continue;
        const char* start = strings.data() + symbol.st_name;
        const std::size_t room = std::min(strings.size() - std::size_t(symbol.st_name), maxNameBytes + 1);
        const std::size_t length = strnlen(start, room);
        // No terminator was found within the table or the name limit. One such symbol is skipped
        // and does not fail the whole object.
        if (length == room)
            continue;
        // Stores the element found in `wanted`, not the view, which points into `strings` and ends
        // with this call.
        if (const auto found = wanted->find(std::string_view(start, length)); found != wanted->end())
            object.functions.emplace(*found);
    }
    return object;
}

std::variant<ElfObject, std::string> readElfObject(const std::string& path, const WantedFunctions* wanted,
                                                   struct stat* file)
{
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the check for a
    // regular file then turns it away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::string("cannot be read");
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::string("is not a file");
    }
    // Filled before parsing, so the caller has the file's status even when the object proves
    // damaged.
    if (file)
        *file = status;
    // The file's first page, read once: the header and the program headers lie in it.
    char head[4096];
    const ssize_t headBytes = ::pread(fd, head, sizeof head, 0);
    const ElfReader read = [fd, &head, headBytes](std::uint64_t offset, std::size_t size, char* into) {
        // Only a range wholly inside the first page is copied from it. Offset 4000 with 200 bytes
        // runs past 4096 and is read from the file in full, as is everything when the first read
        // failed.
        if (headBytes > 0 && offset + size <= std::uint64_t(headBytes)) {
            std::memcpy(into, head + offset, size);
            return true;
        }
        while (size > 0) {
            const ssize_t got = ::pread(fd, into, size, off_t(offset));
            // pread may return fewer bytes than asked, so the loop goes on until all have come.
            // Zero means the file ended early, for instance because it shrank after fstat, and
            // counts as a failure.
            if (got <= 0)
                return false;
            into += got;
            offset += std::uint64_t(got);
            size -= std::size_t(got);
        }
        return true;
    };
    auto object = readElfObject(read, std::uint64_t(status.st_size), wanted);
    ::close(fd);
    return object;
}

} // namespace ondemand
