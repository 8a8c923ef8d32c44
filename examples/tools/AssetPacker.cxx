// author: Ines Duarte
// description: Packs asset files into one archive with a table of contents and checksums
// revision: 12/05/25 checksums cover the table of contents too
// category: Tools

#include "AssetPacker.h"

AssetPacker::AssetPacker(const char* archivePath)
{
    path = archivePath;
    entryCount = 0;
    totalBytes = 0;
    compress = true;
}

bool AssetPacker::add(const char* file)
{
    // the table of contents has a fixed size
    if (entryCount >= kMaxEntries)
    {
        std::fprintf(stderr, "too many assets, %s not packed\n", file);
        return false;
    }
    long size = fileSize(file);
    if (size < 0)
    {
        return false;
    }
    entries[entryCount].name = file;
    entries[entryCount].size = size;
    entryCount += 1;
    totalBytes += size;
    return true;
}

unsigned AssetPacker::checksum(const unsigned char* data, long length)
{
    // Adler-style sum: cheap, and good enough to catch truncated downloads
    unsigned a = 1;
    unsigned b = 0;
    long i;
    for (i = 0; i < length; i++)
    {
        // data[i] is below 256, so one subtraction keeps each sum reduced
        a += data[i];
        if (a >= kModulus)
        {
            a -= kModulus;
        }
        b += a;
        if (b >= kModulus)
        {
            b -= kModulus;
        }
    }
    return b * 65536 + a;
}

bool AssetPacker::write()
{
    FILE* out = std::fopen(path, "wb");
    if (out == nullptr)
    {
        return false;
    }
    // contents first, so a reader can seek straight to an asset
    writeTableOfContents(out);
    int i = 0;
    while (i < entryCount)
    {
        if (compress)
        {
            writeCompressed(out, entries[i]);
        }
        else
        {
            copyFile(out, entries[i].name);
        }
        i += 1;
    }
    std::fclose(out);
    return true;
}
