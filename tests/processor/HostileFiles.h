#pragma once

#include "processor/FileWrites.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// Files built to break the readers, and a disk that fails, shared by the tests of the readers and
// writers of presets, banks and the update record.
namespace HostileFiles
{
struct Document
{
    const char* what;
    std::string text;
};

// XML documents that must be refused before JUCE's reader sees them, each with root as its
// document element. secretPath names a file of the user's that must never be read.
inline std::vector<Document> xmlDocuments (const std::string& root, const std::string& secretPath)
{
    const auto open = "<" + root + ">";
    const auto close = "</" + root + ">";
    std::string deep;
    for (int i = 0; i < 100; ++i)
        deep += "<a>";

    return {
        { "document type declaration, even without entities", "<!DOCTYPE " + root + ">" + open + close },
        { "processing instruction inside an element (hangs JUCE's reader)", open + "<?x?>b" + close },
        { "processing instruction after the declaration", "<?xml version=\"1.0\"?><?x y?>" + open + close },
        { "processing instruction hidden behind an unquoted attribute", "<" + root + " a=b'><?x?>'>" + close },
        { "recursive entity", "<!DOCTYPE " + root + " [<!ENTITY a \"&a;\">]>" + open + "&a;" + close },
        { "external entity naming a file of the user's",
          "<!DOCTYPE " + root + " [<!ENTITY % f SYSTEM \"" + secretPath + "\"> %f;]>" + open + close },
        { "external general entity", "<!DOCTYPE " + root + " [<!ENTITY s SYSTEM \"" + secretPath + "\">]>"
                                         + "<" + root + " name=\"&s;\">&s;" + close },
        { "undeclared entity", open + "&s;" + close },
        { "character reference to NUL", "<" + root + " name=\"&#0;\"/>" },
        { "character reference to a surrogate half", "<" + root + " name=\"&#xD800;\"/>" },
        { "character reference beyond Unicode", "<" + root + " name=\"&#x110000;\"/>" },
        { "character reference cut off at the end", open + "&#x" },
        { "name that is no UTF-8", "<" + root + " name=\"\xff\xfe\"/>" },
        { "overlong UTF-8", "<" + root + " name=\"\xc0\xaf\"/>" },
        { "NUL byte", open + std::string (1, '\0') + close },
        { "nesting 100 levels deep", open + deep },
        { "unterminated comment", open + "<!-- " + close },
        { "unterminated tag", "<" + root + " name=\"x\"" },
        { "no element", "just text" },
    };
}

// Byte sequences that are no UTF-8 under the strict reading every reader uses, though JUCE's
// lenient decoding turns most of them into characters (the overlong forms into '/' or NUL).
inline std::vector<Document> invalidUtf8()
{
    return {
        { "overlong '/' in two bytes", "\xc0\xaf" },
        { "overlong '/' in three bytes", "\xe0\x80\xaf" },
        { "overlong '/' in four bytes", "\xf0\x80\x80\xaf" },
        { "overlong NUL", "\xc0\x80" },
        { "first surrogate half", "\xed\xa0\x80" },
        { "last surrogate half", "\xed\xbf\xbf" },
        { "beyond U+10FFFF", "\xf4\x90\x80\x80" },
        { "five-byte form", "\xf8\x88\x80\x80\x80" },
        { "stray continuation byte", "\x80" },
        { "sequence cut short before a letter", "\xe2\x82" "A" },
        { "bytes that are never UTF-8", "\xff\xfe" },
    };
}

// Stands in for the disk under every write of FileWrites while it lives.
class FailingDisk
{
public:
    enum class Mode
    {
        readOnly,       // no file can be created
        fullHalfway,    // the disk fills up after half of the first write
        silentlyShort,  // the disk takes half and reports the rest as written
    };

    explicit FailingDisk (Mode failureMode) : mode (failureMode)
    {
        Thudvane::FileWrites::setStreamOpener ([this] (const juce::File& file) -> std::unique_ptr<juce::OutputStream>
        {
            if (mode == Mode::readOnly)
                return nullptr;
            return std::make_unique<ShortStream> (file, mode == Mode::silentlyShort);
        });
    }

    ~FailingDisk() { Thudvane::FileWrites::setStreamOpener ({}); }

    static const char* name (Mode mode)
    {
        switch (mode)
        {
            case Mode::readOnly:      return "read-only";
            case Mode::fullHalfway:   return "full half-way";
            case Mode::silentlyShort: return "silently short";
        }
        return "";
    }

    // What a failed write must say for each mode: the disk's own reason, never one about the
    // content being written.
    static const char* reason (Mode mode)
    {
        return mode == Mode::readOnly ? "the folder cannot be written to" : "may be full";
    }

private:
    // Writes the first half of what it is given to the real file, then fails or drops the rest.
    class ShortStream : public juce::OutputStream
    {
    public:
        ShortStream (const juce::File& file, bool lies) : out (file), silent (lies) {}

        bool write (const void* data, size_t numBytes) override
        {
            const auto room = full ? (size_t) 0 : numBytes / 2;
            out.write (data, room);
            full = full || room < numBytes;
            position += silent ? (juce::int64) numBytes : (juce::int64) room;
            return silent || room == numBytes;
        }

        void flush() override { out.flush(); }
        bool setPosition (juce::int64) override { return false; }
        juce::int64 getPosition() override { return position; }

    private:
        juce::FileOutputStream out;
        bool silent, full = false;
        juce::int64 position = 0;
    };

    Mode mode;
};

inline constexpr FailingDisk::Mode failingDisks[] = { FailingDisk::Mode::readOnly, FailingDisk::Mode::fullHalfway,
                                                      FailingDisk::Mode::silentlyShort };
} // namespace HostileFiles
