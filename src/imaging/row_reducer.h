#pragma once

#include "imaging/picture_raster.h"
#include "imaging/picture_reducer.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// Where a large picture's rows are averaged while it is decoded. The
// window does everything on its one thread; the command-line tool lets a
// helper thread average the rows while the decoder goes on with the next
// ones, so shrinking a photo costs about its decoding alone.
enum class ReducerThread { caller, helper };

// A PictureReducer as a decoder sees it: it offers the buffer for the next
// row and averages each row once committed, on the caller's thread or on a
// helper thread. With a helper, rows pass through a ring of up to 32 row
// buffers and at most 8 MiB; rows narrower than 1024 pixels or too wide
// for two buffers, and pictures of a single row, are averaged on the
// caller's thread. Either way the bytes are those of the PictureReducer fed every
// row in order.
class RowReducer {
public:
    RowReducer() = default;
    RowReducer(const RowReducer&) = delete;
    RowReducer& operator=(const RowReducer&) = delete;
    ~RowReducer();

    // As PictureReducer::start; the rows carry alpha when `rowsHaveAlpha`,
    // which is averaged only `withAlpha`. False (and nothing held) when
    // memory is short. Where no helper thread can be started, the rows are
    // averaged on the caller's thread.
    bool start(std::int32_t sourceWidth, std::int32_t sourceHeight, std::int32_t width, std::int32_t height,
               bool withAlpha, bool rowsHaveAlpha, ReducerThread thread);
    // Where the decoder writes the next row: R, G, B per pixel, and its alpha
    // (nullptr for rows without alpha).
    std::uint8_t* rgbRow();
    std::uint8_t* alphaRow();
    // The row is written; it is averaged now or, with a helper, while the
    // next one is decoded.
    void commitRow();
    // `count` rows of zeros, as if each were written and committed; on the
    // caller's thread only the rows that begin or end a row of the result
    // cost anything.
    void commitBlankRows(std::int32_t count);
    // The resampled picture once every committed row is in; rows never
    // committed count as opaque black.
    PictureRaster finish();
    // How many rows are buffered at once (1 on the caller's thread).
    std::int32_t bufferedRows() const { return ring_.height; }

private:
    std::uint8_t* rgbOf(std::int32_t row);
    std::uint8_t* alphaOf(std::int32_t row);
    std::int32_t rowsPerWake() const;
    void averageRows();
    void stop();

    PictureReducer reducer_;
    PictureRaster ring_; // ring_.height row buffers, row r in r % ring_.height
    std::int32_t committed_ = 0; // written by the decoder, guarded by mutex_
    std::int32_t averaged_ = 0;  // written by the helper, guarded by mutex_
    bool closed_ = false;        // no further rows; guarded by mutex_
    std::mutex mutex_;
    std::condition_variable rowsReady_;
    std::condition_variable rowsFreed_;
    std::thread helper_;
};
