// Outside libraries mapped when a program first needs them rather than at the start of every
// process: each one a dozen page-table changes and hundreds of symbol look-ups, with the
// libraries it needs in turn.
#pragma once

#include <initializer_list>
#include <vector>

namespace win {

// Libraries opened by file name, their symbols kept to themselves; they stay open for the
// process unless closed.
class SharedObjects {
public:
    // Opens every library named; when one of them cannot be opened, none stays open.
    explicit SharedObjects(std::initializer_list<const char*> names);
    SharedObjects(const SharedObjects&) = delete;
    SharedObjects& operator=(const SharedObjects&) = delete;

    bool opened() const { return !handles_.empty(); }

    // The entry point of this name in the first of the libraries that has it; false, and
    // `pointer` null, when none has.
    template <typename F> bool find(F*& pointer, const char* name) const {
        pointer = reinterpret_cast<F*>(address(name));
        return pointer != nullptr;
    }

    // Closes the libraries again (their entry points found so far are no longer usable).
    void close();

private:
    void* address(const char* name) const;

    std::vector<void*> handles_;
};

// A table of entry points, made once for the process: the libraries opened and `fill(objects,
// table)` run, which gives false when an entry point is missing; null when a library cannot be
// opened or an entry point is missing (then the libraries are closed again).
template <typename Table, typename Fill>
const Table* loadEntryPoints(std::initializer_list<const char*> names, Fill fill) {
    SharedObjects objects(names);
    if (!objects.opened()) return nullptr;
    auto* table = new Table;
    if (fill(objects, *table)) return table;
    delete table;
    objects.close();
    return nullptr;
}

} // namespace win

// A table of entry points named by a list macro LIST(X), which gives X(name) for each: the
// table's members are LIST(KALVOT_ENTRY_POINTER), each name_ a pointer of the entry point's own
// type; KALVOT_LOAD_ENTRY_POINTS(Table, LIST, "lib.so.1", ...) loads it as loadEntryPoints does.
#define KALVOT_ENTRY_POINTER(name) decltype(&::name) name##_ = nullptr;
#define KALVOT_ENTRY_POINT_FIND(name) complete = objects.find(table.name##_, #name) && complete;
#define KALVOT_LOAD_ENTRY_POINTS(Table, LIST, ...)                                                 \
    ::win::loadEntryPoints<Table>({__VA_ARGS__},                                                   \
                                  [](const ::win::SharedObjects& objects, Table& table) {          \
                                      bool complete = true;                                        \
                                      LIST(KALVOT_ENTRY_POINT_FIND)                                \
                                      return complete;                                             \
                                  })
