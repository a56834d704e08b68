// Parallel Huffman decoding of a JPEG scan without restart markers, after
// S. T. Klein and Y. Wiseman, "Parallel Huffman decoding with applications
// to JPEG files", The Computer Journal 46(5), 2003.
//
// Without restart markers the only way into the middle of a scan is to have
// decoded everything before it: where an MCU begins and what DC values
// predict its first blocks depend on every code before it. Huffman codes
// resynchronise, though: a decoder started at an arbitrary bit reads
// garbage for a while, then meets a true code boundary, and from there on
// reads exactly what a decoder from the start reads. So:
//
// 1. The entropy-coded data is cut into chunks of about equal bytes, one a
//    part on the task pool. Each part decodes Huffman symbols only (no
//    coefficients, no inverse DCT) from its chunk's first bit as if an MCU
//    began there, and records every MCU start it meets (bit position and
//    running sums of the DC differences per component) until it reaches
//    the end of its chunk. A code that no table holds cannot be on the
//    true path unless the data is damaged: the part starts afresh a bit
//    further on and notes the break.
// 2. Each part then runs on from its end into the next chunk until one of
//    its MCU starts is also one of that chunk's records. The two decoders
//    are then in the same state (bit, MCU boundary), so everything the
//    next chunk recorded from there on is what a decoder from the start
//    would have recorded. Chunk 0 starts at the true start, so by induction
//    the true MCU boundaries are known everywhere.
// 3. One thread strings the records together: chunk 0's, then each follow-
//    on's, then the next chunk's from the meeting point, which gives each
//    record its MCU number; the DC predictors follow by a prefix sum of the
//    differences. A chunk whose own reading never met the true boundaries
//    before its end is read again on that thread from the true state
//    (rare with chunks of some kilobytes); when the next one never meets
//    them either, the stream does not synchronise and the whole image is
//    left to the serial decode. So are scans whose MCU reads alike shifted
//    by some blocks (all components on one pair of tables, as in most CMYK
//    files): a reading that meets the true blocks with such a shift never
//    meets the true MCU boundaries.
// 4. The image is split into stripes of MCU rows, and each stripe becomes
//    a JPEG of its own, decoded by libjpeg on the pool like the stripes of
//    a file with restart markers (JpegStripes.h, with the same overlap
//    rows for the chroma upsampling): the header with the stripe's height,
//    and the stripe's bits shifted to begin a byte and stuffed again, where
//    the first block of each component has its DC difference re-coded from
//    a predictor of zero (a new scan starts with zero predictors). Where
//    the table has no code for such a value (an optimised table holds only
//    the categories the differences used), the stripe starts a row lower.
//
// With two workers the method reads every code twice, about 1.6 times the
// work of the serial decode, which two workers cannot win back. There the
// phases overlap instead: one worker decodes the top stripe with libjpeg
// straight from the file, as the serial decode does, and stops at the
// seam; the other reads the codes from the start down to the seam on its
// own (MapFirstMcus: one chunk from the true start, so nothing needs to
// synchronise) and then decodes the stripe below it, whose first rows
// overlap the top stripe as above. Only the codes above the seam are read
// twice, and the seam is placed so that both end together.
//
// libjpeg then decodes exactly the coefficients of the serial decode, so
// the pixels are the same. Anything that does not add up (a code no table
// holds on the true path, data that ends before the last MCU, a marker in
// the data, a stream that does not resynchronise) makes MapMcus fail, and
// the caller decodes in one piece as before.

#include "imaging/JpegParallelHuffman.h"

#include "imaging/JpegCodec.h"
#include "imaging/TaskPool.h"

#include <algorithm>
#include <cstring>
#include <deque>

namespace {

constexpr std::uint8_t kMarker = 0xFF;

// One chunk's own reading.
struct TChunk {
    std::size_t Begin = 0;
    std::size_t End = 0;
    std::int64_t Most = INT64_MAX;  // MCUs read at most
    std::uint64_t Bits = 0;         // data bits of the chunk, up to a marker in it
    bool Marker = false;            // the data ends in the chunk: the next ones are beyond it
    std::vector<TMcuStart> Starts;
    // Indexes of Starts where the reading began afresh after a code that
    // no table holds.
    std::vector<std::size_t> Breaks;
    // Whether the last start lies at or past the chunk's end, and the
    // reading there.
    bool Exited = false;
    TScanBits Exit{nullptr, 0, 0};
    std::uint32_t ExitDc[kMaxScanComponents] = {};
};

// A reading that runs on from the end of one chunk into a later one.
struct TFollow {
    enum { Met, Passed, Stopped } Outcome = Stopped;
    std::vector<TMcuStart> Starts;  // the starts it met before the outcome
    std::size_t Index = 0;          // Met: the target's start it met
    TScanBits Bits{nullptr, 0, 0};  // Passed: the reading past the target's end
    std::uint32_t Dc[kMaxScanComponents] = {};
};

TMcuStart Record(std::uint64_t bit, const std::uint32_t* dc)
{
    TMcuStart start;
    start.Bit = bit;
    for (int c = 0; c < kMaxScanComponents; ++c)
        start.Dc[c] = std::int32_t(dc[c]);
    return start;
}

void ReadChunk(const THuffmanScan& scan, TChunk& chunk)
{
    chunk.Bits = DataBits(scan.Data, chunk.Begin, chunk.End, chunk.Marker);
    // About the chunk's share of the MCUs, and never more than its bits
    // hold: every block takes two bits at least.
    const std::size_t bytes = std::max<std::size_t>(scan.Size - scan.Start, 1);
    const std::int64_t share = scan.Mcus * std::int64_t(chunk.End - chunk.Begin) / std::int64_t(bytes) * 5 / 4;
    const std::int64_t most = std::int64_t(chunk.Bits) / (std::int64_t(2) * scan.Mcu.Blocks);
    chunk.Starts.reserve(std::size_t(std::min({share, most, chunk.Most})) + 16);
    TScanBits bits(scan.Data, scan.Size, chunk.Begin);
    std::uint32_t dc[kMaxScanComponents] = {};
    for (;;) {
        const std::uint64_t at = bits.Position();
        chunk.Starts.push_back(Record(at, dc));
        if (at >= chunk.Bits) {
            chunk.Exited = true;
            chunk.Exit = bits;
            std::copy(dc, dc + kMaxScanComponents, chunk.ExitDc);
            return;
        }
        if (std::int64_t(chunk.Starts.size()) > chunk.Most)
            return;
        const bool decoded = DecodeMcu(bits, scan.Mcu, dc);
        if (bits.Overrun())
            return;
        if (!decoded) {
            chunk.Breaks.push_back(chunk.Starts.size());
            bits.Fill();
            bits.Skip(1);
        }
    }
}

// Reads on from `bits` (whose positions count from `offset` bits before the
// target chunk's first bit) until an MCU start is one of the target's, the
// reading passes the target's end, or it cannot go on; records the starts
// before that.
TFollow Follow(const THuffmanScan& scan, TScanBits bits, const std::uint32_t* dc, std::uint64_t offset,
               const TChunk& target)
{
    TFollow follow;
    std::copy(dc, dc + kMaxScanComponents, follow.Dc);
    std::size_t index = 0;
    for (;;) {
        const std::uint64_t at = bits.Position() - offset;
        while (index < target.Starts.size() && target.Starts[index].Bit < at)
            ++index;
        if (index < target.Starts.size() && target.Starts[index].Bit == at) {
            follow.Outcome = TFollow::Met;
            follow.Index = index;
            return follow;
        }
        if (at >= target.Bits) {
            follow.Outcome = TFollow::Passed;
            follow.Bits = bits;
            return follow;
        }
        follow.Starts.push_back(Record(bits.Position(), follow.Dc));
        if (!DecodeMcu(bits, scan.Mcu, follow.Dc) || bits.Overrun())
            return follow;
    }
}

}  // namespace

// Strings the chunks' records together along the true path (step 3).
class TMapBuilder {
public:
    // Up to MCU `last`.
    TMapBuilder(const THuffmanScan& scan, std::vector<TChunk>& chunks, std::vector<TFollow>& follows, std::int64_t last,
                TMcuMap& map)
        : Scan_(scan), Chunks_(chunks), Follows_(follows), Last_(last), Map_(map)
    {
        std::uint64_t bit = 0;
        for (const TChunk& chunk : chunks) {
            map.ChunkBytes_.push_back(chunk.Begin);
            map.ChunkBits_.push_back(bit);
            bit += chunk.Bits;
        }
        map.Mapped_ = last;
        map.DataEnd_ = bit;
    }

    // Whether the true path reaches MCU `last`; the map then holds the
    // records.
    bool Build()
    {
        if (!Trace()) {
            Map_ = TMcuMap();
            return false;
        }
        for (TChunk& chunk : Chunks_)
            Map_.Starts_.push_back(std::move(chunk.Starts));
        for (TFollow& follow : Follows_)
            Map_.Starts_.push_back(std::move(follow.Starts));
        for (TFollow& follow : Redone_)
            Map_.Starts_.push_back(std::move(follow.Starts));
        return true;
    }

private:
    bool Trace()
    {
        std::size_t chunk = 0, from = 0;
        for (;;) {
            TChunk& own = Chunks_[chunk];
            const auto brk = std::upper_bound(own.Breaks.begin(), own.Breaks.end(), from);
            const std::size_t to = brk == own.Breaks.end() ? own.Starts.size() : *brk;
            // The last start of a chunk read to its end is the first of
            // the reading that follows on.
            const bool followed = to == own.Starts.size() && own.Exited && !own.Marker && chunk + 1 < Chunks_.size();
            Add(own.Starts.data(), from, followed ? to - 1 : to, Map_.ChunkBits_[chunk]);
            if (!followed)
                return Reached();
            std::size_t target = chunk + 1;
            if (!FollowInto(chunk, target))
                return Reached();
            const TChunk& met = Chunks_[target];
            for (int c = 0; c < kMaxScanComponents; ++c)
                Dc_[c] += Met_->Dc[c] - std::uint32_t(met.Starts[Met_->Index].Dc[c]);
            chunk = target;
            from = Met_->Index;
        }
    }

    // Adds the records [from, to) as the next MCUs, their bits counted from
    // `bit`.
    void Add(const TMcuStart* starts, std::size_t from, std::size_t to, std::uint64_t bit)
    {
        if (from >= to)
            return;
        TMcuMap::TSegment segment{starts + from, Next_, bit, {}};
        std::copy(Dc_, Dc_ + kMaxScanComponents, segment.Dc);
        Map_.Segments_.push_back(segment);
        Next_ += std::int64_t(to - from);
    }

    // The follow-on from `chunk`'s end, read again from the true state
    // through the next chunk when `target` never met it. False when the
    // path ends without meeting a later chunk's records; `target` is then
    // the chunk met.
    bool FollowInto(std::size_t chunk, std::size_t& target)
    {
        TFollow* follow = &Follows_[chunk];
        for (bool again = false;; again = true) {
            Add(follow->Starts.data(), 0, follow->Starts.size(), Map_.ChunkBits_[chunk]);
            if (follow->Outcome == TFollow::Met) {
                Met_ = follow;
                return true;
            }
            if (follow->Outcome == TFollow::Stopped)
                return false;
            // Passed: the target's own reading never met the true path.
            if (Chunks_[target].Marker || target + 1 == Chunks_.size()) {
                // At the data's end: the end of the last MCU.
                const TMcuStart end = Record(follow->Bits.Position(), follow->Dc);
                Map_.Starts_.push_back({end});
                Add(Map_.Starts_.back().data(), 0, 1, Map_.ChunkBits_[chunk]);
                return false;
            }
            if (again) {
                Unsynchronised_ = true;
                return false;
            }
            Redone_.push_back(Follow(Scan_, follow->Bits, follow->Dc,
                                     Map_.ChunkBits_[target + 1] - Map_.ChunkBits_[chunk], Chunks_[target + 1]));
            ++Map_.Redecoded_;
            follow = &Redone_.back();
            ++target;
        }
    }

    bool Reached() const { return !Unsynchronised_ && Next_ > Last_; }

    const THuffmanScan& Scan_;
    std::vector<TChunk>& Chunks_;
    std::vector<TFollow>& Follows_;
    std::int64_t Last_;
    TMcuMap& Map_;
    std::int64_t Next_ = 0;  // the MCU of the next record added
    // What the records of the current chunk lack of the true DC sums.
    std::uint32_t Dc_[kMaxScanComponents] = {};
    const TFollow* Met_ = nullptr;
    bool Unsynchronised_ = false;
    // The follow-ons read again; a deque, so that the records stay put.
    std::deque<TFollow> Redone_;
};

TMcuStart TMcuMap::At(std::int64_t mcu) const
{
    const auto after = std::upper_bound(Segments_.begin(), Segments_.end(), mcu,
                                        [](std::int64_t m, const TSegment& s) { return m < s.First; });
    const TSegment& segment = *(after - 1);
    TMcuStart start = segment.Starts[mcu - segment.First];
    start.Bit += segment.Bit;
    for (int c = 0; c < kMaxScanComponents; ++c)
        start.Dc[c] = std::int32_t(std::uint32_t(start.Dc[c]) + segment.Dc[c]);
    return start;
}

TScanBits TMcuMap::BitsAt(const THuffmanScan& scan, std::uint64_t bit) const
{
    const std::size_t chunk =
        std::size_t(std::upper_bound(ChunkBits_.begin(), ChunkBits_.end(), bit) - ChunkBits_.begin()) - 1;
    return TScanBits::At(scan.Data, scan.Size, ChunkBytes_[chunk], bit - ChunkBits_[chunk]);
}

namespace {

bool SameCode(const JHUFF_TBL* a, const JHUFF_TBL* b)
{
    return a == b || (std::memcmp(a->bits, b->bits, sizeof a->bits) == 0 &&
                      std::memcmp(a->huffval, b->huffval, sizeof a->huffval) == 0);
}

// Whether the blocks of an MCU read alike when shifted by some blocks, as
// in a CMYK file whose components share their tables: a reading that meets
// the true blocks with such a shift reads the same codes forever, so its
// MCU boundaries never meet the true ones.
bool ShiftsAlike(const JHUFF_TBL* const (*codes)[2], int blocks)
{
    for (int shift = 1; shift < blocks; ++shift) {
        bool alike = true;
        for (int b = 0; b < blocks && alike; ++b)
            for (int kind = 0; kind < 2; ++kind)
                alike = alike && SameCode(codes[b][kind], codes[(b + shift) % blocks][kind]);
        if (alike)
            return true;
    }
    return false;
}

}  // namespace

bool DescribeScan(const jpeg_decompress_struct& cinfo, const std::uint8_t* data, std::size_t size,
                  const TRestartLayout& layout, THuffmanScan& scan)
{
    if (cinfo.comps_in_scan != cinfo.num_components || cinfo.comps_in_scan > kMaxScanComponents)
        return false;
    scan.Data = data;
    scan.Size = size;
    scan.Start = layout.ScanStart;
    scan.Mcus = std::int64_t(layout.McusPerRow) * layout.McuRows;
    scan.Tables = std::make_unique<THuffmanTable[]>(std::size_t(2) * NUM_HUFF_TBLS);
    bool built[2 * NUM_HUFF_TBLS] = {};
    const auto table = [&](int number, bool dc) -> const THuffmanTable* {
        if (number < 0 || number >= NUM_HUFF_TBLS)
            return nullptr;
        const JHUFF_TBL* source = (dc ? cinfo.dc_huff_tbl_ptrs : cinfo.ac_huff_tbl_ptrs)[number];
        const int slot = number + (dc ? 0 : NUM_HUFF_TBLS);
        if (!source || (!built[slot] && !scan.Tables[slot].Build(source->bits, source->huffval, dc)))
            return nullptr;
        built[slot] = true;
        return &scan.Tables[slot];
    };
    TMcuLayout& mcu = scan.Mcu;
    mcu = TMcuLayout();
    mcu.Components = cinfo.comps_in_scan;
    const JHUFF_TBL* codes[kMaxMcuBlocks][2] = {};
    for (int c = 0; c < cinfo.comps_in_scan; ++c) {
        const jpeg_component_info& component = *cinfo.cur_comp_info[c];
        const int blocks = cinfo.comps_in_scan == 1 ? 1 : component.h_samp_factor * component.v_samp_factor;
        const THuffmanTable* dc = table(component.dc_tbl_no, true);
        const THuffmanTable* ac = table(component.ac_tbl_no, false);
        if (!dc || !ac || mcu.Blocks + blocks > kMaxMcuBlocks)
            return false;
        for (int b = 0; b < blocks; ++b, ++mcu.Blocks) {
            mcu.Component[mcu.Blocks] = std::uint8_t(c);
            mcu.Dc[mcu.Blocks] = dc;
            mcu.Ac[mcu.Blocks] = ac;
            codes[mcu.Blocks][0] = cinfo.dc_huff_tbl_ptrs[component.dc_tbl_no];
            codes[mcu.Blocks][1] = cinfo.ac_huff_tbl_ptrs[component.ac_tbl_no];
        }
    }
    return !ShiftsAlike(codes, mcu.Blocks);
}

std::vector<std::size_t> EvenChunks(const THuffmanScan& scan, int count)
{
    std::vector<std::size_t> chunks{scan.Start};
    const std::size_t bytes = scan.Size - scan.Start;
    for (int i = 1; i < count; ++i) {
        std::size_t at = scan.Start + std::size_t(std::uint64_t(bytes) * std::uint64_t(i) / std::uint64_t(count));
        while (at < scan.Size && scan.Data[at - 1] == kMarker)
            ++at;
        if (at > chunks.back() && at < scan.Size)
            chunks.push_back(at);
    }
    return chunks;
}

bool MapMcus(const THuffmanScan& scan, const std::vector<std::size_t>& chunks, TTaskPool& pool, TMcuMap& map)
{
    map = TMcuMap();
    std::vector<TChunk> own(chunks.size());
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        own[i].Begin = chunks[i];
        own[i].End = i + 1 < chunks.size() ? chunks[i + 1] : scan.Size;
    }
    pool.Run(int(own.size()), [&](int i) { ReadChunk(scan, own[std::size_t(i)]); });
    std::vector<TFollow> follows(own.size());
    pool.Run(int(own.size()) - 1, [&](int i) {
        const TChunk& chunk = own[std::size_t(i)];
        if (chunk.Exited)
            follows[std::size_t(i)] = Follow(scan, chunk.Exit, chunk.ExitDc, chunk.Bits, own[std::size_t(i) + 1]);
    });
    return TMapBuilder(scan, own, follows, scan.Mcus, map).Build();
}

bool MapFirstMcus(const THuffmanScan& scan, std::int64_t count, TMcuMap& map)
{
    map = TMcuMap();
    std::vector<TChunk> own(1);
    own[0].Begin = scan.Start;
    own[0].End = scan.Size;
    own[0].Most = count;
    ReadChunk(scan, own[0]);
    std::vector<TFollow> follows;
    return TMapBuilder(scan, own, follows, count, map).Build();
}

// --- Stripes ----------------------------------------------------------------

namespace {

// The DC code of the first block of each component of an MCU, from a
// predictor of zero, and where the code it replaces lies (in bits from the
// MCU's start).
struct TFirstDc {
    std::uint64_t Begin[kMaxScanComponents] = {};
    std::uint64_t End[kMaxScanComponents] = {};
    std::uint32_t Code[kMaxScanComponents] = {};  // with its extra bits
    int Length[kMaxScanComponents] = {};
};

bool CodeDc(const THuffmanTable& table, std::int32_t value, std::uint32_t& bits, int& length)
{
    const std::int64_t magnitude = value < 0 ? -std::int64_t(value) : value;
    if (magnitude >= std::int64_t(1) << 15)
        return false;
    const int category = magnitude ? 64 - __builtin_clzll(std::uint64_t(magnitude)) : 0;
    std::uint32_t code = 0;
    int codeLength = 0;
    if (!table.Code(category, code, codeLength))
        return false;
    const std::uint32_t extra = std::uint32_t(value < 0 ? value + (std::int32_t(1) << category) - 1 : value);
    bits = code << category | (extra & ((std::uint32_t(1) << category) - 1));
    length = codeLength + category;
    return true;
}

bool ReadFirstDc(const THuffmanScan& scan, const TMcuMap& map, const TMcuStart& start, TFirstDc& first)
{
    TScanBits bits = map.BitsAt(scan, start.Bit);
    const std::uint64_t origin = bits.Position();
    std::uint32_t dc[kMaxScanComponents] = {};
    bool codable = true;
    const TMcuLayout& mcu = scan.Mcu;
    const bool decoded =
        DecodeMcu(bits, mcu, dc, [&](int block, std::uint64_t begin, std::uint64_t end, std::int32_t difference) {
            const int c = mcu.Component[block];
            if (block > 0 && mcu.Component[block - 1] == c)
                return;
            first.Begin[c] = begin - origin;
            first.End[c] = end - origin;
            const auto value = std::int32_t(std::uint32_t(start.Dc[c]) + std::uint32_t(difference));
            codable = codable && CodeDc(*mcu.Dc[block], value, first.Code[c], first.Length[c]);
        });
    return decoded && codable;
}

bool Codable(const THuffmanScan& scan, const TMcuMap& map, std::int64_t mcu)
{
    TFirstDc first;
    return ReadFirstDc(scan, map, map.At(mcu), first);
}

}  // namespace

std::vector<TStripe> PlanUnmarkedStripes(const THuffmanScan& scan, const TRestartLayout& layout, const TMcuMap& map,
                                         int count)
{
    TRestartLayout everyRow = layout;
    everyRow.Interval = layout.McusPerRow;
    std::vector<TStripe> planned;
    for (TStripe stripe : PlanStripes(everyRow, count)) {
        if (!planned.empty()) {
            while (stripe.First < stripe.Last &&
                   !Codable(scan, map, std::int64_t(stripe.DecodeFirst) * layout.McusPerRow)) {
                ++stripe.First;
                ++stripe.DecodeFirst;
            }
            TStripe& above = planned.back();
            above.Last = stripe.First;
            above.DecodeEnd = std::min(stripe.First + 1, layout.McuRows);
            if (stripe.First == stripe.Last) {
                above.DecodeEnd = stripe.DecodeEnd;
                continue;
            }
        }
        planned.push_back(stripe);
    }
    if (planned.size() < 2)
        planned.clear();
    return planned;
}

TStripe UnmarkedStripeBelow(const THuffmanScan& scan, const TRestartLayout& layout, const TMcuMap& map, int first)
{
    TStripe stripe{first, layout.McuRows, first - 1, layout.McuRows};
    while (stripe.DecodeFirst > 0 && !Codable(scan, map, std::int64_t(stripe.DecodeFirst) * layout.McusPerRow))
        --stripe.DecodeFirst;
    return stripe;
}

bool UnmarkedStripeJpeg(const THuffmanScan& scan, const TRestartLayout& layout, const TMcuMap& map,
                        const TStripe& stripe, std::vector<std::uint8_t>& jpeg)
{
    const std::int64_t row = layout.McusPerRow;
    const TMcuStart start = map.At(stripe.DecodeFirst * row);
    const std::uint64_t end = map.BitOf(stripe.DecodeEnd == layout.McuRows ? scan.Mcus : stripe.DecodeEnd * row);
    TFirstDc first;
    // The data may end before the codes that are coded again, when a map
    // that stops short gives its end.
    if (!ReadFirstDc(scan, map, start, first) || end < start.Bit + first.End[scan.Mcu.Components - 1])
        return false;
    StripeHeader(scan.Data, layout, stripe, (end - start.Bit) / 8 + 64, jpeg);
    TStuffedWriter out(jpeg);
    TScanBits bits = map.BitsAt(scan, start.Bit);
    std::uint64_t at = 0;
    for (int c = 0; c < scan.Mcu.Components; ++c) {
        out.Copy(bits, first.Begin[c] - at);
        bits.SkipBits(first.End[c] - first.Begin[c]);
        out.Put(first.Code[c], first.Length[c]);
        at = first.End[c];
    }
    out.Copy(bits, end - start.Bit - at);
    out.Finish();
    jpeg.push_back(kMarker);
    jpeg.push_back(JPEG_EOI);
    return true;
}
