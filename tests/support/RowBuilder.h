// Builders for the rows of a table of test cases, so that a row names what
// it changes from the defaults instead of listing every field by position:
//
//   struct Case : RowBuilder<Case> {
//       int frames = 5;
//       bool audio = true;
//       Case withoutAudio() const { return with(&Case::audio, false); }
//   };
//   testing::Values(Case{}, Case{}.withoutAudio())
//
// A row type with a `name` field starts from named("...").
#pragma once

#include <utility>

template <typename Row>
struct RowBuilder {
    // A row of defaults called `name`, for a row type with a `name` field.
    static Row named(const char *name)
    {
        Row row;
        row.name = name;
        return row;
    }

    // The row with `field` set to `value`.
    template <typename Field, typename Value>
    Row with(Field Row::*field, Value value) const
    {
        Row changed = static_cast<const Row &>(*this);
        changed.*field = std::move(value);
        return changed;
    }
};
