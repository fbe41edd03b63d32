// Bank files: the checked XML reader, then the checks a bank passes before anything is written.

#include "processor/BankFiles.h"
#include "processor/PresetFileKeys.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (const auto xml = Thudvane::SafeXml::parse (data, size))
    {
        if (xml->getTagName().equalsIgnoreCase (Thudvane::PresetKeys::bankTag))
        {
            Thudvane::BankFiles::BankContents contents;
            Thudvane::BankFiles::readBank (*xml, contents);
        }
    }
    return 0;
}
