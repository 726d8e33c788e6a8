// ExtentMap against a plain model (one optional byte per file offset): after
// every step of a long random run of holds, cuts, undos and moves, each range
// patches and overlaps exactly as the model says.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/ExtentMap.h"

namespace varnly::engine {
namespace {

// What a map should hold: a byte for each offset, or nothing.
using Model = std::vector<std::optional<char>>;

constexpr int64_t kSpan = 40000;  // about ten blocks, so that blocks fill and empty

void HoldInModel(Model& model, int64_t offset, const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        model[static_cast<size_t>(offset) + i] = bytes[i];
    }
}

void CutModel(Model& model, int64_t length) {
    for (size_t i = static_cast<size_t>(length); i < model.size(); ++i) {
        model[i].reset();
    }
}

// Every offset's byte through Patch, and Overlaps over ranges of many sizes.
void ExpectSame(const ExtentMap& map, const Model& model, const std::string& step) {
    std::string patched(model.size(), '.');
    map.Patch(0, patched.data(), patched.size());
    for (size_t i = 0; i < model.size(); ++i) {
        ASSERT_EQ(patched[i], model[i].value_or('.')) << "byte " << i << " after " << step;
    }
    for (const int64_t width : {1, 89, 2720, 5000, 70000}) {
        for (int64_t from = 0; from < kSpan; from += 997) {
            bool held = false;
            for (int64_t i = from; i < std::min(from + width, kSpan) && !held; ++i) {
                held = model[static_cast<size_t>(i)].has_value();
            }
            ASSERT_EQ(map.Overlaps(from, from + width), held)
                << "[" << from << ", +" << width << ") after " << step;
        }
    }
    size_t bytes = 0;
    for (const auto& [offset, extent] : map.Items()) {
        bytes += extent.size();
        ASSERT_FALSE(extent.empty()) << step;
    }
    size_t modelled = 0;
    for (const auto& byte : model) {
        modelled += byte.has_value() ? 1 : 0;
    }
    ASSERT_EQ(bytes, modelled) << "extents overlap or lost bytes after " << step;
}

TEST(ExtentMapTest, ARandomRunOfHoldsCutsUndosAndMovesMatchesAPlainModel) {
    std::mt19937 random(17);
    const auto uniform = [&random](int64_t low, int64_t high) {
        return std::uniform_int_distribution<int64_t>(low, high)(random);
    };
    ExtentMap map;
    ExtentMap target;  // what MoveInto fills, checked like the map
    Model model(kSpan);
    Model target_model(kSpan);
    std::optional<Model> undo_point;
    for (int step = 0; step < 600; ++step) {
        const int64_t choice = uniform(0, 99);
        std::string what;
        if (choice < 60) {
            // Writes of records, pages and appends, many of them over or
            // beside what is held.
            const int64_t width = std::vector<int64_t>{1, 89, 130, 2720, 9000}[uniform(0, 4)];
            const int64_t offset = uniform(0, kSpan - width);
            const std::string bytes(static_cast<size_t>(width), static_cast<char>('a' + step % 26));
            map.Hold(offset, bytes.data(), bytes.size());
            HoldInModel(model, offset, bytes);
            what = "hold " + std::to_string(offset) + "+" + std::to_string(width);
        } else if (choice < 66) {
            const int64_t length = uniform(0, kSpan);
            map.Cut(length);
            CutModel(model, length);
            what = "cut " + std::to_string(length);
        } else if (choice < 78) {
            map.StartUndo();
            undo_point = model;
            what = "start undo";
        } else if (choice < 88 && undo_point) {
            map.Undo();
            model = *undo_point;
            undo_point.reset();
            what = "undo";
        } else if (choice < 94) {
            map.KeepChanges();
            undo_point.reset();
            what = "keep";
        } else {
            map.MoveInto(target);
            for (size_t i = 0; i < model.size(); ++i) {
                if (model[i]) {
                    target_model[i] = model[i];
                }
                model[i].reset();
            }
            undo_point.reset();
            what = "move";
        }
        ExpectSame(map, model, "step " + std::to_string(step) + " (" + what + ")");
        ExpectSame(target, target_model, "step " + std::to_string(step) + " (" + what + "), target");
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
    target.Clear();
    ExpectSame(target, Model(kSpan), "clear");
}

}  // namespace
}  // namespace varnly::engine
