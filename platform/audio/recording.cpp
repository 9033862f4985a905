/*
 * Turns the events of a network source into files on a thread of its own. The source's calls only
 * add to queue_ under lock_; the writer takes the whole queue about once a second, sooner when
 * much waits, and handles the events in order. Raw bytes pass through cutter_ into unwritten_,
 * which is written at the end of a round or file; packets go straight to remuxFile_. Titles wait
 * in titles_ until the data reaches their offset. After a failure ended_ keeps new files from
 * being opened.
 */
#include "recording.h"

#include "id3v2_tag.h"
#include "metadata_text.h"
#include "recording_names.h"

extern "C" {
#include <libavcodec/packet.h>
}

#include <chrono>
#include <ctime>
#include <limits>
#include <pthread.h>
#include <thread>

namespace audio::detail {
namespace {

// The writer writes what has come at least this often, and at once when this much waits: a
// killed program loses about a second, and the writer wakes about once a second.
constexpr auto writeInterval = std::chrono::seconds(1);
constexpr std::size_t writeSoonBytes = 256 * 1024;
// What may wait for a disk that does not keep up (minutes of a radio stream); beyond it the
// recording ends and the sound goes on.
constexpr std::size_t maxQueuedBytes = 16 * 1024 * 1024;
// The folder of a station whose name leaves nothing for a folder name.
constexpr const char* unnamedStation = "Radio";
constexpr std::int64_t everything = std::numeric_limits<std::int64_t>::max();

struct Writers {
    std::mutex lock;
    std::condition_variable done;
    int running = 0;
};

Writers& writers() {
    static auto* instance = new Writers; // never destroyed: writers may end during exit
    return *instance;
}

std::string titleOfMetadata(const std::string& metadata) {
    return streamTitleOf(metadataAsProgramText(metadata));
}

// MPEG audio is named by the layer of its first frame, so a RawKind::mp3 stream of layer 2 becomes
// .mp2.
std::string rawExtension(RawKind kind, const std::uint8_t* frame) {
    if (kind == RawKind::adts) return "aac";
    switch (mpegLayerOf(frame)) {
    case 1:
        return "mp1";
    case 2:
        return "mp2";
    default:
        return "mp3";
    }
}

// Whether what a new connection carries may go on in the file of the one before.
bool continuesInOneFile(const SourceFormat& a, const SourceFormat& b) {
    if (a.raw || b.raw) return a.raw == b.raw;
    return continuesInOneFile(a.packets, b.packets);
}

std::string withoutTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

void PacketFreer::operator()(AVPacket* packet) const {
    av_packet_free(&packet);
}

Recording::Recording(RecordingSetup setup, std::shared_ptr<const SourceFormat> format,
                     std::string metadata, const std::atomic<ActivityNotice>* notice)
    : setup_(std::move(setup)), notice_(notice), firstFormat_(std::move(format)),
      title_(titleOfMetadata(metadata)) {}

Recording::~Recording() = default;

// The recording must be owned by a shared_ptr: the thread holds a reference of its own, so the
// owner may let go while the last file is being closed. The count goes up here, not in the thread,
// so that a wait begun right after start already sees this writer.
void Recording::start() {
    {
        std::lock_guard guard(writers().lock);
        ++writers().running;
    }
    std::thread([self = shared_from_this()] {
        // Linux takes 15 characters at most here, which this name uses up.
        pthread_setname_np(pthread_self(), "audio recording"); // for per-thread figures
        self->run();
        Writers& w = writers();
        {
            std::lock_guard guard(w.lock);
            --w.running;
        }
        w.done.notify_all();
    }).detach();
}

// ---- the source's side -------------------------------------------------------------------

void Recording::tellEnd() const {
    if (!notice_) return;
    if (const ActivityNotice notice = notice_->load()) notice();
}

// Adds an event, or ends the recording when it would take the queue past maxQueuedBytes. Connected
// and Closed count as 0 bytes, so they do not trip the limit. The end is told after lock_ is
// released, so a notice that calls back into the recording does not block on it.
void Recording::queue(Event event, std::size_t bytes) {
    bool wake = false, fellBehind = false;
    {
        std::lock_guard guard(lock_);
        if (!accepting_) return;
        if (queuedBytes_ + bytes > maxQueuedBytes) {
            // The disk does not keep up: the files keep what they have, the sound goes on.
            queue_.clear();
            queuedBytes_ = 0;
            stopping_ = true;
            accepting_ = false;
            state_ = RecordingState::failed;
            wake = fellBehind = true;
        } else {
            auto* last = queue_.empty() ? nullptr : std::get_if<Bytes>(&queue_.back());
            auto* more = std::get_if<Bytes>(&event);
            // Bytes that continue the last event join it: 1024 bytes at 4096 are continued by
            // offset 5120. After a title or a gap a new event starts, which keeps order and
            // offsets right.
            if (last && more && last->offset + std::int64_t(last->data.size()) == more->offset)
                last->data.insert(last->data.end(), more->data.begin(), more->data.end());
            else
                queue_.push_back(std::move(event));
            // Wakes only on crossing the mark: 200 KiB waiting plus 64 KiB does, the bytes after
            // that do not, as the writer has been told.
            wake = queuedBytes_ < writeSoonBytes && queuedBytes_ + bytes >= writeSoonBytes;
            queuedBytes_ += bytes;
        }
    }
    if (wake) wake_.notify_one();
    if (fellBehind) tellEnd();
}

void Recording::connected(std::shared_ptr<const SourceFormat> format) {
    queue(Connected{std::move(format)}, 0);
}

void Recording::bytes(std::int64_t offset, const std::uint8_t* data, std::size_t size) {
    if (!accepting()) return;
    queue(Bytes{offset, std::vector<std::uint8_t>(data, data + size)}, size);
}

void Recording::title(std::int64_t offset, std::string metadata) {
    const std::size_t size = metadata.size();
    queue(Title{offset, std::move(metadata)}, size);
}

void Recording::packet(const AVPacket& packet) {
    if (!accepting()) return;
    // The source may reuse its packet once this returns; the clone holds its own reference to the
    // data.
    std::unique_ptr<AVPacket, PacketFreer> copy(av_packet_clone(&packet));
    if (!copy) return;
    const std::size_t size = std::size_t(std::max(copy->size, 0));
    queue(Packet{std::move(copy)}, size);
}

void Recording::sourceClosed() {
    queue(Closed{}, 0);
}

void Recording::stop() {
    {
        // Both flags change under lock_ and queue tests accepting_ under it, so the batch the
        // writer takes with stopping_ set is complete and the last.
        std::lock_guard guard(lock_);
        stopping_ = true;
        accepting_ = false;
    }
    wake_.notify_one();
}

// ---- the writer --------------------------------------------------------------------------

void Recording::run() {
    // The first format is handled before any event, so that bytes queued since the start find
    // their cutter ready.
    handleConnected(std::move(firstFormat_));
    std::vector<Event> events;
    for (;;) {
        const bool last = takeEvents(events);
        for (auto& event : events) {
            if (ended_) break;
            handle(event);
        }
        events.clear();
        writeOut();
        if (ended_ || last) break;
    }
    if (!ended_ && cutter_) cutFrames(true); // what is held is whole frames or nothing
    closeFile();
}

bool Recording::takeEvents(std::vector<Event>& into) {
    std::unique_lock guard(lock_);
    // The condition is tested before sleeping, so a wake sent while the writer was busy is not
    // lost. A timeout is no failure: whatever has come is taken.
    wake_.wait_for(guard, writeInterval,
                   [&] { return stopping_ || queuedBytes_ >= writeSoonBytes; });
    into.swap(queue_);
    queuedBytes_ = 0;
    return stopping_;
}

void Recording::handle(Event& event) {
    if (auto* e = std::get_if<Connected>(&event)) return handleConnected(std::move(e->format));
    if (auto* e = std::get_if<Bytes>(&event)) return handleBytes(*e);
    if (auto* e = std::get_if<Title>(&event)) {
        titles_.push_back({e->offset, titleOfMetadata(e->metadata)});
        return;
    }
    if (auto* e = std::get_if<Packet>(&event)) return handlePacket(*e->packet);
    // With the connection gone nothing can complete what the cutter holds, so its last pieces are
    // asked for first and the cutter is restarted after.
    if (std::holds_alternative<Closed>(event) && cutter_) {
        cutFrames(true);
        cutter_->restart();
    }
}

void Recording::handleConnected(std::shared_ptr<const SourceFormat> format) {
    if (!format) return;
    titlesUpTo(everything); // they came before anything of the new connection
    // With a matching format the open file goes on across the reconnect, a remuxed one being told
    // the new format. Otherwise it ends here, and the next frame or packet opens another.
    if (!format_ || !continuesInOneFile(*format_, *format))
        closeFile();
    else if (remuxFile_)
        remuxFile_->follow(format->packets);
    format_ = std::move(format);
    if (!format_->raw)
        cutter_.reset();
    else if (!cutter_ || cutter_->kind() != *format_->raw)
        cutter_.emplace(*format_->raw);
    else
        cutter_->restart();
}

void Recording::handleBytes(Bytes& bytes) {
    if (!cutter_) return;
    cutter_->add(bytes.offset, bytes.data.data(), bytes.data.size());
    cutFrames(false);
}

// Moves the pieces the cutter has ready into unwritten_. At each frame the titles up to its offset
// are applied first, then the file is split, then one is opened if none is, so the frame that
// reaches a new title goes into the new file.
void Recording::cutFrames(bool last) {
    while (!ended_) {
        const auto piece = cutter_->next(last);
        if (!piece) return;
        const std::uint8_t* bytes = cutter_->bytesOf(*piece);
        if (piece->frame) {
            titlesUpTo(piece->offset);
            splitWhenTitleChanged();
            if (!rawFile_ && !openRawFile(bytes)) return;
        } else if (!rawFile_ || !piece->afterFrame) {
            continue; // before the first frame of a file or of a connection: part of no frame
        }
        unwritten_.append(reinterpret_cast<const char*>(bytes), piece->size);
    }
}

void Recording::handlePacket(const AVPacket& packet) {
    if (!format_ || format_->raw) return;
    // FFmpeg gives -1 when a packet's position is unknown; all waiting titles then apply at once.
    titlesUpTo(packet.pos >= 0 ? packet.pos : everything);
    splitWhenTitleChanged();
    // Closing the old file for a split may itself have failed and ended the recording.
    if (ended_ || (!remuxFile_ && !openRemuxFile())) return;
    const WriteResult result = remuxFile_->write(packet);
    if (result != WriteResult::written) end(result);
}

// Takes titles in the order they came, and the last one reached wins: with titles at 1000 and
// 5000, offset 1218 applies the first and leaves the second waiting.
void Recording::titlesUpTo(std::int64_t offset) {
    while (!titles_.empty() && titles_.front().offset <= offset) {
        title_ = std::move(titles_.front().title);
        titles_.pop_front();
    }
}

// Compares texts, so a station that sends the same title again does not start a new file.
void Recording::splitWhenTitleChanged() {
    if (setup_.splitAtTitles && (rawFile_ || remuxFile_) && title_ != fileTitle_) closeFile();
}

// Names the file after the station, the local time and title_. A failure ends the recording here,
// so callers need only return.
std::optional<RecordFile> Recording::newFile(const std::string& extension) {
    if (ended_) return std::nullopt;
    std::string station = cleanName(setup_.station);
    if (station.empty()) station = unnamedStation;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    WriteResult why = WriteResult::failed;
    auto file = RecordFile::create(withoutTrailingSlashes(setup_.folder) + "/" + station,
                                   recordingStem(local, title_, extension.size()), extension, why);
    if (!file) end(why);
    return file;
}

bool Recording::openRawFile(const std::uint8_t* firstFrame) {
    auto file = newFile(rawExtension(*format_->raw, firstFrame));
    if (!file) return false;
    rawFile_ = std::move(file);
    fileTitle_ = title_;
    const ArtistAndTitle tags = artistAndTitleOf(title_);
    // Assigned, not appended: closeFile has emptied unwritten_, and the tag must stand before the
    // first frame, which cutFrames adds next.
    unwritten_ = id3v2Tag(tags.artist, tags.title);
    return true;
}

bool Recording::openRemuxFile() {
    auto file = newFile(extensionFor(format_->packets));
    if (!file) return false;
    WriteResult why = WriteResult::failed;
    remuxFile_ = RemuxFile::open(std::move(*file), format_->packets, artistAndTitleOf(title_), why);
    if (!remuxFile_) {
        end(why);
        return false;
    }
    fileTitle_ = title_;
    return true;
}

void Recording::writeOut() {
    if (ended_ || unwritten_.empty() || !rawFile_) return;
    const WriteResult result = rawFile_->append(unwritten_);
    unwritten_.clear();
    if (result != WriteResult::written) end(result);
}

// Does nothing when no file is open. After a failure writeOut returns at once, so a raw file is
// closed with what it has and the waiting bytes are dropped.
void Recording::closeFile() {
    if (rawFile_) {
        writeOut();
        rawFile_->close();
        rawFile_.reset();
    }
    unwritten_.clear();
    if (remuxFile_) {
        const WriteResult result = remuxFile_->finish();
        remuxFile_.reset();
        if (result != WriteResult::written) end(result);
    }
}

// The first cause stays, as later calls return at once. state_ is set before the notice so that
// whoever is told can read why.
void Recording::end(WriteResult why) {
    if (ended_) return;
    ended_ = true;
    accepting_ = false;
    state_ = why == WriteResult::diskFull ? RecordingState::diskFull : RecordingState::failed;
    tellEnd();
}

// Only waits and asks no recording to stop. A timeout of 0 or less just tests the count.
bool waitForRecordingWriters(int timeoutMs) {
    Writers& w = writers();
    std::unique_lock guard(w.lock);
    return w.done.wait_for(guard, std::chrono::milliseconds(std::max(timeoutMs, 0)),
                           [&] { return w.running == 0; });
}

} // namespace audio::detail
