// Which pictures a run has drawn so far. Two layouts with one interface: a
// byte per picture, where marking is a plain store, for albums that fit in
// the caches either way; and a bit per picture for large albums, where the
// memory traffic is what counts (536870909 pictures take 64 MiB).
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace sammelbilder {

class ByteMarks {
 public:
  // The bytes are read eight at a time; the padding up to the next multiple
  // of eight is kept marked. Three bytes more let the mark of the last
  // picture be read as the first byte of a 32-bit word.
  explicit ByteMarks(uint32_t album_size)
      : marks_(PaddedSize(album_size) + 3) {}

  void Clear(uint32_t album_size) {
    std::fill_n(marks_.data(), album_size, uint8_t{0});
    std::fill(marks_.data() + album_size,
              marks_.data() + PaddedSize(album_size), uint8_t{1});
  }

  // Unmarks pictures first .. last-1, leaving all others as they are.
  void ClearRange(uint32_t first, uint32_t last) {
    std::fill(marks_.data() + first, marks_.data() + last, uint8_t{0});
  }

  bool Marked(uint32_t picture) const { return marks_[picture] != 0; }

  // Marks `picture`; 1 when it had not been marked before, else 0.
  uint32_t Mark(uint32_t picture) {
    const uint32_t was_marked = marks_[picture];
    marks_[picture] = 1;
    return was_marked ^ 1;
  }

  // Marks `count` pictures; returns how many had not been marked before.
  uint32_t MarkAll(const uint32_t* pictures, uint32_t count) {
    uint8_t* const marks = marks_.data();
    uint32_t marked_before = 0;
#pragma GCC unroll 4
    for (uint32_t i = 0; i < count; ++i) {
      marked_before += marks[pictures[i]];
      marks[pictures[i]] = 1;
    }
    return count - marked_before;
  }

  // The bytes themselves, for engines that store marks straight from
  // registers or count them with vector instructions.
  uint8_t* bytes() { return marks_.data(); }
  const uint8_t* bytes() const { return marks_.data(); }

  // The bytes of an album that are kept: the padding is marked.
  static size_t PaddedSize(uint32_t album_size) {
    return (size_t{album_size} + 7) / 8 * 8;
  }

  // Keeps a copy of the marks to go back to.
  void Save(uint32_t album_size) {
    saved_.resize(marks_.size());
    std::copy_n(marks_.data(), PaddedSize(album_size), saved_.data());
  }
  void Restore(uint32_t album_size) {
    std::copy_n(saved_.data(), PaddedSize(album_size), marks_.data());
  }

  template <typename Visit>
  void ForEachUnmarked(uint32_t album_size, Visit visit) const {
    const size_t word_count = PaddedSize(album_size) / 8;
    for (size_t w = 0; w < word_count; ++w) {
      for (uint64_t unmarked = ~Word(w) & kLowBits; unmarked != 0;
           unmarked &= unmarked - 1)
        visit(static_cast<uint32_t>(w * 8 + std::countr_zero(unmarked) / 8));
    }
  }

 private:
  // Every mark is 0 or 1, so these are the low bits of the eight bytes.
  static constexpr uint64_t kLowBits = 0x0101010101010101;

  // Marks 8w to 8w+7, picture 8w in the lowest byte.
  uint64_t Word(size_t w) const {
    const uint8_t* bytes = marks_.data() + w * 8;
    uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&word, bytes, sizeof word);
    } else {
      for (int i = 0; i < 8; ++i) word |= uint64_t{bytes[i]} << (8 * i);
    }
    return word;
  }

  std::vector<uint8_t> marks_;
  std::vector<uint8_t> saved_;
};

class BitMarks {
 public:
  explicit BitMarks(uint32_t album_size) : words_(WordsFor(album_size)) {}

  void Clear(uint32_t album_size) {
    std::fill_n(words_.data(), WordsFor(album_size), uint64_t{0});
  }

  // Unmarks pictures first .. last-1 and whatever shares their words:
  // `first` must be a multiple of 64, and so must `last` unless it is the
  // album's end.
  void ClearRange(uint32_t first, uint32_t last) {
    std::fill(words_.data() + first / 64, words_.data() + WordsFor(last),
              uint64_t{0});
  }

  bool Marked(uint32_t picture) const {
    return (words_[picture / 64] >> (picture % 64)) & 1;
  }

  // The words, for engines that gather them with vector instructions: on a
  // little-endian machine picture p is bit p % 32 of 32-bit word p / 32.
  const uint64_t* words() const { return words_.data(); }

  uint32_t Mark(uint32_t picture) {
    uint64_t& word = words_[picture / 64];
    const uint64_t bit = uint64_t{1} << (picture % 64);
    const uint32_t fresh = (word & bit) == 0;
    word |= bit;
    return fresh;
  }

  uint32_t MarkAll(const uint32_t* pictures, uint32_t count) {
    uint64_t* const words = words_.data();
    uint32_t fresh = 0;
    for (uint32_t i = 0; i < count; ++i) {
      uint64_t& word = words[pictures[i] / 64];
      const uint64_t bit = uint64_t{1} << (pictures[i] % 64);
      fresh += (word & bit) == 0;
      word |= bit;
    }
    return fresh;
  }

  template <typename Visit>
  void ForEachUnmarked(uint32_t album_size, Visit visit) const {
    const size_t word_count = WordsFor(album_size);
    for (size_t w = 0; w < word_count; ++w) {
      for (uint64_t unmarked = ~words_[w]; unmarked != 0;
           unmarked &= unmarked - 1) {
        const uint64_t picture = w * 64 + std::countr_zero(unmarked);
        if (picture >= album_size) return;  // the padding of the last word
        visit(static_cast<uint32_t>(picture));
      }
    }
  }

 private:
  static size_t WordsFor(uint32_t album_size) {
    return (size_t{album_size} + 63) / 64;
  }

  std::vector<uint64_t> words_;
};

}  // namespace sammelbilder
