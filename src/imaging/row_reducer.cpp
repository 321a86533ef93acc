#include "imaging/row_reducer.h"

#include <algorithm>
#include <cstddef>
#include <system_error>

namespace {

// Enough buffered rows that the decoder seldom waits for the helper, yet
// never more than a few MiB however wide the rows are.
constexpr std::int32_t RingRows = 32;
constexpr std::size_t RingBytes = std::size_t{8} << 20;
// Handing a row to the helper costs about as much as averaging a thousand
// pixels; narrower rows are averaged sooner on the caller's thread.
constexpr std::int32_t HelperRowPixels = 1024;
// The helper is woken once this many rows wait for it rather than for each
// row: waking a thread costs more than averaging a few rows.
constexpr std::int32_t RowsPerWake = 8;

// The helper needs at least two rows to work beside the decoder; a picture
// of one row, or rows too narrow to pay for the handing over or too wide for
// two in the ring, is averaged on the caller's thread.
std::int32_t ringRowsFor(std::int32_t sourceWidth, std::int32_t sourceHeight, bool rowsHaveAlpha, ReducerThread thread)
{
    if (thread == ReducerThread::caller || sourceWidth < HelperRowPixels)
        return 1;
    const std::size_t rowBytes = static_cast<std::size_t>(sourceWidth) * (rowsHaveAlpha ? 4 : 3);
    const auto fitting = static_cast<std::int32_t>(std::min<std::size_t>(RingBytes / rowBytes, RingRows));
    const std::int32_t rows = std::min(fitting, sourceHeight);
    return rows >= 2 ? rows : 1;
}

} // namespace

RowReducer::~RowReducer() { stop(); }

bool RowReducer::start(std::int32_t sourceWidth, std::int32_t sourceHeight, std::int32_t width,
                       std::int32_t height, bool withAlpha, bool rowsHaveAlpha, ReducerThread thread)
{
    stop();
    committed_ = 0;
    averaged_ = 0;
    closed_ = false;
    if (!reducer_.start(sourceWidth, sourceHeight, width, height, withAlpha))
        return false;
    const std::int32_t ringRows = ringRowsFor(sourceWidth, sourceHeight, rowsHaveAlpha, thread);
    if (!ring_.allocate(sourceWidth, ringRows, rowsHaveAlpha)) {
        reducer_ = PictureReducer{};
        return false;
    }
    if (ringRows > 1) {
        try {
            helper_ = std::thread(&RowReducer::averageRows, this);
        } catch (const std::system_error&) {
            // No thread to be had: commitRow averages each row itself.
        }
    }
    return true;
}

// A full ring must wake the helper, however few rows it holds.
std::int32_t RowReducer::rowsPerWake() const { return std::min(RowsPerWake, ring_.height); }

std::uint8_t* RowReducer::rgbOf(std::int32_t row) { return ring_.pixel(0, row % ring_.height); }

std::uint8_t* RowReducer::alphaOf(std::int32_t row)
{
    if (ring_.alpha.empty())
        return nullptr;
    return ring_.alpha.data() + static_cast<std::size_t>(row % ring_.height) * static_cast<std::size_t>(ring_.width);
}

std::uint8_t* RowReducer::rgbRow() { return rgbOf(committed_); }

std::uint8_t* RowReducer::alphaRow() { return alphaOf(committed_); }

void RowReducer::commitRow()
{
    if (!helper_.joinable()) {
        reducer_.addRow(rgbRow(), alphaRow());
        ++committed_;
        return;
    }
    std::unique_lock lock(mutex_);
    ++committed_;
    if (committed_ - averaged_ >= rowsPerWake())
        rowsReady_.notify_one();
    // The buffer of the next row must be averaged before it is written again.
    rowsFreed_.wait(lock, [this] { return committed_ - averaged_ < ring_.height; });
}

void RowReducer::commitBlankRows(std::int32_t count)
{
    if (!helper_.joinable()) {
        reducer_.addBlankRows(count);
        committed_ += count;
        return;
    }
    // Rows wide enough for the helper cost their pixels anyway.
    for (std::int32_t row = 0; row < count; ++row) {
        std::fill_n(rgbRow(), static_cast<std::size_t>(ring_.width) * 3, std::uint8_t{0});
        if (alphaRow() != nullptr)
            std::fill_n(alphaRow(), ring_.width, std::uint8_t{0});
        commitRow();
    }
}

// The helper: averages whatever rows are committed, in batches, until the
// decoder closes the ring and every row is in.
void RowReducer::averageRows()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        rowsReady_.wait(lock, [this] { return closed_ || committed_ - averaged_ >= rowsPerWake(); });
        const std::int32_t end = committed_;
        if (averaged_ == end)
            return; // closed, and nothing left
        lock.unlock();
        for (std::int32_t row = averaged_; row < end; ++row)
            reducer_.addRow(rgbOf(row), alphaOf(row));
        lock.lock();
        averaged_ = end;
        rowsFreed_.notify_one();
    }
}

void RowReducer::stop()
{
    if (!helper_.joinable())
        return;
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
    }
    rowsReady_.notify_one();
    helper_.join();
}

PictureRaster RowReducer::finish()
{
    stop();
    ring_ = PictureRaster{};
    return reducer_.finish();
}
