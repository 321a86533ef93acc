/*
 * Turns icon and bitmap header records into bytes and back. Each test fills a record, lets
 * appendRecord add it to an empty byte vector, checks the bytes, and hands the same vector to
 * readRecord through a ByteReader. The reader carries the outcome: its ok flag tells whether the
 * record was complete, and the fields are then compared with those written.
 */
#include "formats/ico_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Every field holds a different value, so a field written in the wrong place,
// at the wrong width or in the wrong byte order changes the bytes.
TEST(IcoRecords, DirectoryEntryIsWrittenFieldByFieldLittleEndian)
{
    IconDirectoryEntry entry;
    entry.width = 0x30;
    entry.height = 0x31;
    entry.colorCount = 0x10;
    entry.reserved = 0x01;
    entry.planes = 0x0302;
    entry.bitCount = 0x0504;
    entry.bytesInRes = 0x09080706;
    entry.imageOffset = 0x0D0C0B0A;
    Bytes out;
    appendRecord(out, entry);
    EXPECT_EQ(out, (Bytes{0x30, 0x31, 0x10, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D}));

    ByteReader reader(out);
    const auto read = readRecord<IconDirectoryEntry>(reader);
    EXPECT_TRUE(reader.ok());
    // The position must be 16 here, the sum of the field widths, so the reader has taken neither
    // too few nor too many bytes.
    EXPECT_EQ(reader.position(), out.size());
    EXPECT_EQ(read.width, entry.width);
    EXPECT_EQ(read.height, entry.height);
    EXPECT_EQ(read.colorCount, entry.colorCount);
    EXPECT_EQ(read.reserved, entry.reserved);
    EXPECT_EQ(read.planes, entry.planes);
    EXPECT_EQ(read.bitCount, entry.bitCount);
    EXPECT_EQ(read.bytesInRes, entry.bytesInRes);
    EXPECT_EQ(read.imageOffset, entry.imageOffset);
}

TEST(IcoRecords, BitmapInfoHeaderKeepsSignedFieldsAndItsOrder)
{
    BitmapInfoHeader info;
    info.size = BitmapInfoHeaderBytes;
    info.width = 16;
    info.height = -32;
    info.planes = 1;
    info.bitCount = 8;
    info.compression = 2;
    info.sizeImage = 300;
    info.xPelsPerMeter = -1;
    info.yPelsPerMeter = 2835;
    info.colorsUsed = 17;
    info.colorsImportant = 5;
    Bytes out;
    appendRecord(out, info);
    // An assertion that ends the test, because the lines below index up to byte 36.
    ASSERT_EQ(out.size(), std::size_t{BitmapInfoHeaderBytes});
    // As a 32-bit two's complement number -32 is 0xFFFFFFE0, stored as E0 FF FF FF from offset 8,
    // after the size and the width.
    EXPECT_EQ(out[8], 0xE0) << "height -32, lowest byte";
    EXPECT_EQ(out[11], 0xFF) << "height -32, highest byte";
    EXPECT_EQ(out[36], 5) << "colours important last";

    ByteReader reader(out);
    const auto read = readRecord<BitmapInfoHeader>(reader);
    EXPECT_TRUE(reader.ok());
    EXPECT_EQ(read.height, -32);
    EXPECT_EQ(read.xPelsPerMeter, -1);
    EXPECT_EQ(read.yPelsPerMeter, 2835);
    EXPECT_EQ(read.colorsUsed, 17u);
    EXPECT_EQ(read.colorsImportant, 5u);
}

TEST(IcoRecords, ARecordCutShortFailsTheReader)
{
    IconDirectoryHeader header;
    header.type = IconResourceType;
    header.count = 3;
    Bytes out;
    appendRecord(out, header);
    ASSERT_EQ(out, (Bytes{0, 0, 1, 0, 3, 0}));
    // Drops only the high byte of count. Its low byte, 3, is still there, so a count of 0 shows
    // that a half-read field is not handed out.
    out.pop_back();
    ByteReader reader(out);
    const auto read = readRecord<IconDirectoryHeader>(reader);
    EXPECT_FALSE(reader.ok());
    EXPECT_EQ(read.type, IconResourceType) << "fields before the cut are read";
    EXPECT_EQ(read.count, 0) << "the field cut short reads 0";
}

} // namespace
