/*
 * Checks GridSizes, a list of non-negative entry sizes with 64-bit positions, against PlainSizes,
 * which answers each query by looping over a vector. The tests edit both lists in the same way.
 * ExpectAgreement then compares the count, the total and a few random queries, including indexes
 * and positions just outside the range. Further tests check that bad input is refused and that
 * sums can pass the int range.
 */
#include "controls/grid/grid_sizes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// The answers of a plain vector, summed entry by entry.
struct PlainSizes {
    // Entry sizes; in the Shown queries a size of 0 counts as hidden.
    std::vector<int> v;
    // Sum of the entries before i, clamped at the end: with v = {3, 0, 5}, Position(2) is 3 and
    // Position(9) is 8.
    std::int64_t Position(int i) const {
        std::int64_t s = 0;
        for (int k = 0; k < i && k < static_cast<int>(v.size()); ++k) s += v[static_cast<std::size_t>(k)];
        return s;
    }
    // Entry whose half-open span [s, s + v[k]) holds pos, so zero-size entries never match. With v
    // = {3, 0, 5}, pos 3 gives 2; a negative pos or one at or past the total gives -1.
    int IndexAt(std::int64_t pos) const {
        std::int64_t s = 0;
        for (std::size_t k = 0; k < v.size(); ++k) {
            if (pos >= s && pos < s + v[k]) return static_cast<int>(k);
            s += v[k];
        }
        return -1;
    }
    // Smallest k in 0..size with Position(k) >= pos, so the end index size can be the answer and
    // only pos past the total gives -1. With v = {3, 0, 5}, pos 3 gives 1, the hidden entry.
    int FirstAtOrAfter(std::int64_t pos) const {
        for (int k = 0; k <= static_cast<int>(v.size()); ++k)
            if (Position(k) >= pos) return k;
        return -1;
    }
    // i = -1 starts the search at entry 0.
    int NextShown(int i) const {
        if (i < -1) return -1;
        for (int k = i + 1; k < static_cast<int>(v.size()); ++k)
            if (v[static_cast<std::size_t>(k)] > 0) return k;
        return -1;
    }
    // i = size starts the search at the last entry.
    int PreviousShown(int i) const {
        if (i > static_cast<int>(v.size())) return -1;
        for (int k = i - 1; k >= 0; --k)
            if (v[static_cast<std::size_t>(k)] > 0) return k;
        return -1;
    }
    int ShownBefore(int i) const {
        int n = 0;
        for (int k = 0; k < i && k < static_cast<int>(v.size()); ++k) n += v[static_cast<std::size_t>(k)] > 0 ? 1 : 0;
        return n;
    }
    // n counts from 1; for n <= 0 the decrement never reaches 0, so the answer is -1.
    int NthShown(int n) const {
        for (std::size_t k = 0; k < v.size(); ++k)
            if (v[k] > 0 && --n == 0) return static_cast<int>(k);
        return -1;
    }
};

// Every query of the sizes against the plain sums, at a few random indexes and positions.
void ExpectAgreement(const GridSizes& sizes, const PlainSizes& plain, std::mt19937& rng) {
    ASSERT_EQ(sizes.GetCount(), static_cast<int>(plain.v.size()));
    const std::int64_t total = plain.Position(sizes.GetCount());
    ASSERT_EQ(sizes.Total(), total);
    for (int probe = 0; probe < 4; ++probe) {
        // i runs from -1 to count, one step past each end.
        const int i = static_cast<int>(rng() % (sizes.GetCount() + 2)) - 1;
        // pos runs from -1 to total + 1.
        const std::int64_t pos = static_cast<std::int64_t>(rng() % (total + 3)) - 1;
        ASSERT_EQ(sizes.Get(i), i >= 0 && i < sizes.GetCount() ? plain.v[static_cast<std::size_t>(i)] : -1);
        // A negative index is expected to answer like index 0.
        ASSERT_EQ(sizes.Position(i), plain.Position(std::max(i, 0)));
        ASSERT_EQ(sizes.IndexAt(pos), plain.IndexAt(pos)) << "pos " << pos;
        ASSERT_EQ(sizes.FirstAtOrAfter(pos), plain.FirstAtOrAfter(pos)) << "pos " << pos;
        ASSERT_EQ(sizes.NextShown(i), plain.NextShown(i)) << "index " << i;
        // i + 1 can reach count + 1, past the end, where the expected answer is -1.
        ASSERT_EQ(sizes.PreviousShown(i + 1), plain.PreviousShown(i + 1)) << "index " << i + 1;
        ASSERT_EQ(sizes.ShownBefore(i + 1), plain.ShownBefore(std::max(i + 1, 0))) << "index " << i + 1;
        const int nth = static_cast<int>(rng() % (sizes.GetCount() + 2));
        ASSERT_EQ(sizes.NthShown(nth), nth < 1 ? -1 : plain.NthShown(nth)) << "n " << nth;
    }
}

// Runs of size changes with no query between them (a view hiding most of its rows), short
// and long against the entries' count, then every query.
TEST(GridSizesTest, AgreesWithPlainSumsAfterRunsOfChangesWithoutQueries) {
    std::mt19937 rng(23);
    GridSizes sizes;
    PlainSizes plain;
    ASSERT_TRUE(sizes.Resize(3000, 16));
    plain.v.assign(3000, 16);
    for (int run = 0; run < 60; ++run) {
        // Odd runs make up to 3000 changes, about the entry count; even runs make at most 80.
        const int changes = static_cast<int>(rng() % (run % 2 ? 3000 : 80)) + 1;
        for (int c = 0; c < changes; ++c) {
            // Half of the changes hide the entry with size 0.
            const int i = static_cast<int>(rng() % 3000), s = rng() % 2 ? 0 : static_cast<int>(rng() % 40);
            ASSERT_TRUE(sizes.Set(i, s));
            plain.v[static_cast<std::size_t>(i)] = s;
        }
        ExpectAgreement(sizes, plain, rng);
    }
}

TEST(GridSizesTest, AgreesWithPlainSumsThroughRandomEdits) {
    std::mt19937 rng(19);
    GridSizes sizes;
    PlainSizes plain;
    auto size = [&] { return rng() % 3 == 0 ? 0 : static_cast<int>(rng() % 40); };
    for (int step = 0; step < 3000; ++step) {
        const int n = sizes.GetCount();
        switch (rng() % 5) {
            case 0: {
                const int i = n ? static_cast<int>(rng() % n) : 0;
                const int s = size();
                // On an empty list, Set must be refused, since index 0 is out of range.
                ASSERT_EQ(sizes.Set(i, s), n > 0);
                if (n) plain.v[static_cast<std::size_t>(i)] = s;
                break;
            }
            case 1: {
                // i = n appends at the end.
                const int i = static_cast<int>(rng() % (n + 1)), s = size();
                ASSERT_TRUE(sizes.Insert(i, s));
                plain.v.insert(plain.v.begin() + i, s);
                break;
            }
            case 2:
                if (n) {
                    const int i = static_cast<int>(rng() % n);
                    ASSERT_TRUE(sizes.Erase(i));
                    plain.v.erase(plain.v.begin() + i);
                }
                break;
            case 3: {
                const int c = static_cast<int>(rng() % 60), s = size();
                ASSERT_TRUE(sizes.Resize(c, s));
                // Growing fills the new entries with s; shrinking drops the tail.
                plain.v.resize(static_cast<std::size_t>(c), s);
                break;
            }
            default:
                break;
        }
        ExpectAgreement(sizes, plain, rng);
    }
}

TEST(GridSizesTest, RefusesBadIndexesAndNegativeSizes) {
    GridSizes sizes;
    sizes.Resize(3, 10);
    EXPECT_FALSE(sizes.Set(3, 1));
    EXPECT_FALSE(sizes.Set(-1, 1));
    EXPECT_FALSE(sizes.Set(0, -1));
    EXPECT_FALSE(sizes.Insert(4, 1));
    EXPECT_FALSE(sizes.Insert(0, -5));
    EXPECT_FALSE(sizes.Erase(3));
    EXPECT_FALSE(sizes.Resize(-1, 0));
    EXPECT_EQ(sizes.Total(), 30);
    // A reversed range sums to 0; an overreaching one is clamped to all entries, 3 x 10.
    EXPECT_EQ(sizes.Sum(2, 1), 0);
    EXPECT_EQ(sizes.Sum(-5, 99), 30);
}

TEST(GridSizesTest, MillionRowsOfHugeHeightsSumPastTheIntRange) {
    GridSizes sizes;
    sizes.Resize(1000000, 1 << 30);
    for (int i = 0; i < 1000000; i += 2) sizes.Set(i, 0);
    EXPECT_EQ(sizes.Total(), std::int64_t{500000} << 30);
    // Odd rows are the shown ones, 2^30 high each; rows 1..499999 hold 250000 of them. So row
    // 500001 starts at 250000 << 30, and 5 past that falls inside it.
    EXPECT_EQ(sizes.IndexAt((std::int64_t{250000} << 30) + 5), 500001);
    EXPECT_EQ(sizes.NextShown(500001), 500003);
    EXPECT_EQ(sizes.PreviousShown(500001), 499999);
    // The total maps to the end index 1000000; one past it has no answer.
    EXPECT_EQ(sizes.FirstAtOrAfter(sizes.Total()), 1000000);
    EXPECT_EQ(sizes.FirstAtOrAfter(sizes.Total() + 1), -1);
}

}  // namespace
