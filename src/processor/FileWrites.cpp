/*
 * Funnels every write through replaceFile; the data, XML and copy functions only supply the
 * callback that produces the content. The callback writes into a CheckingStream, which records
 * failures and counts bytes for the checks that follow. The target is touched only by the final
 * rename, after the stream has been closed and the file's size compared with that count. The
 * stream opener is shared state behind a mutex.
 */
#include "FileWrites.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace Thudvane::FileWrites
{
namespace
{
std::mutex& openerLock()
{
    static std::mutex lock;
    return lock;
}

// Read or change this only while holding openerLock.
StreamOpener& openerOverride()
{
    static StreamOpener opener;
    return opener;
}

std::unique_ptr<juce::OutputStream> openStream (const juce::File& temporaryFile)
{
    // The opener is copied under the lock but called after its release, so a slow opener blocks
    // nobody and one that calls setStreamOpener cannot deadlock.
    StreamOpener opener;
    {
        const std::lock_guard<std::mutex> lock (openerLock());
        opener = openerOverride();
    }

    if (opener)
        return opener (temporaryFile);

    return std::make_unique<juce::FileOutputStream> (temporaryFile);
}

// The char8_t pointer marks the bytes as UTF-8. A plain char path would be read in the platform's
// narrow encoding, which on Windows can garble names outside ASCII.
std::filesystem::path toPath (const juce::File& file)
{
    return std::filesystem::path (reinterpret_cast<const char8_t*> (file.getFullPathName().toRawUTF8()));
}

// Passes writes on and remembers whether any of them failed: XML and text writers ignore the
// results of the writes they make.
class CheckingStream : public juce::OutputStream
{
public:
    explicit CheckingStream (juce::OutputStream& destination) : inner (destination) {}

    // After the first failure nothing more reaches the inner stream, so later data cannot land
    // behind a gap.
    bool write (const void* data, size_t numBytes) override
    {
        if (failed || ! inner.write (data, numBytes))
        {
            failed = true;
            return false;
        }

        written += (juce::int64) numBytes;
        return true;
    }

    void flush() override { inner.flush(); }
    // Seeking is refused because the count assumes appending: overwriting earlier bytes would
    // raise it above the file's size.
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return written; }

    bool failed = false;
    juce::int64 written = 0;

private:
    juce::OutputStream& inner;
};
} // namespace

void setStreamOpener (StreamOpener opener)
{
    const std::lock_guard<std::mutex> lock (openerLock());
    openerOverride() = std::move (opener);
}

juce::Result replaceFile (const juce::File& target, const std::function<bool (juce::OutputStream&)>& writeContent)
{
    const auto fail = [&target] (const juce::String& why)
    {
        return juce::Result::fail (target.getFileName() + " could not be written: " + why + ".");
    };

    if (target == juce::File() || target.isDirectory())
        return fail ("there is no file of that name to write");

    if (const auto folder = target.getParentDirectory().createDirectory(); folder.failed())
        return fail (folder.getErrorMessage());

    // A name no library listing picks up ("*.xml", sample names) if it is ever left behind.
    const auto temporary = target.getSiblingFile ("." + target.getFileName() + ".tmp-"
                                                  + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    // Covers every return below. The stream lives in the inner block and is closed before this
    // runs, which matters where an open file cannot be deleted. After a successful rename the
    // temporary name is gone and there is nothing to delete.
    const juce::ScopeGuard removeTemporary { [&temporary] { temporary.deleteFile(); } };

    juce::int64 written = 0;
    {
        auto stream = openStream (temporary);
        // Null when a replaced opener returns another kind of stream; then only the CheckingStream
        // can report a failed write.
        const auto* fileStream = dynamic_cast<juce::FileOutputStream*> (stream.get());

        if (stream == nullptr)
            return fail ("the folder cannot be written to");
        if (fileStream != nullptr && fileStream->failedToOpen())
            return fail (fileStream->getStatus().getErrorMessage());

        CheckingStream checked (*stream);
        const bool produced = writeContent (checked);
        // File streams buffer their data, so a full disk may show only at the flush. It has to
        // come before the status is read.
        checked.flush();

        // A write the disk refused makes the content writer give up too: the disk's reason
        // comes first, so a full disk is never reported as unreadable content.
        if (fileStream != nullptr && fileStream->getStatus().failed())
            return fail (fileStream->getStatus().getErrorMessage());
        if (checked.failed)
            return fail ("the disk refused the data; it may be full");
        if (! produced)
            return fail ("its content could not be read");

        written = checked.written;
    }

    // The stream is closed: the file must now hold every byte that was handed over.
    if (temporary.getSize() != written)
        return fail ("the data was cut short; the disk may be full");

    std::error_code error;
    // Replaces an existing target. Being a sibling, the temporary file is in the same folder, so
    // no data has to move between volumes. This overload reports errors through the code instead
    // of throwing.
    std::filesystem::rename (toPath (temporary), toPath (target), error);
    if (error)
        return fail (juce::String (error.message()));

    return juce::Result::ok();
}

juce::Result replaceWithData (const juce::File& target, const void* data, size_t numBytes)
{
    // Zero bytes count as success without a write call, leaving an empty file whose size matches
    // the count of 0.
    return replaceFile (target, [data, numBytes] (juce::OutputStream& out) { return numBytes == 0 || out.write (data, numBytes); });
}

juce::Result replaceWithXml (const juce::File& target, const juce::XmlElement& element)
{
    return replaceFile (target, [&element] (juce::OutputStream& out)
    {
        element.writeTo (out, juce::XmlElement::TextFormat());
        // writeTo returns no result, so failures are left to the CheckingStream.
        return true;
    });
}

juce::Result copyFile (const juce::File& source, const juce::File& target)
{
    // Opened before replaceFile runs, so an unreadable source is reported without creating a
    // folder or temporary file.
    juce::FileInputStream in (source);
    if (in.failedToOpen())
        return juce::Result::fail (source.getFileName() + " could not be read: " + in.getStatus().getErrorMessage() + ".");

    const auto size = in.getTotalLength();
    return replaceFile (target, [&in, size] (juce::OutputStream& out)
    {
        // -1 copies to the end of the source. A source that ends early or changes length during
        // the copy misses the size taken beforehand, and the target stays as it was.
        return out.writeFromInputStream (in, -1) == size && in.isExhausted() && ! in.getStatus().failed();
    });
}
} // namespace Thudvane::FileWrites
