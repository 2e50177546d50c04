#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Records whose fields are XML elements.
//
// A record class lists its own fields once, in wire order, with VELK_RECORD.
// The macro declares the members and a static field table (tag, kind, member
// accessors); the envelope writer, the reader and the keyed archive work from
// that table alone. Fields of base classes are never part of the table.
//
//   class LogoffReqVO : public RequestVO {
//    public:
//     VELK_RECORD(LogoffReqVO, (userID, "U"), (sessionID, "S_I"))
//     VELK_REQUEST("user_logoff", LogoffRepVO)
//   };
//
// Field forms:
//   (TAG)                    text member named TAG, wire tag "TAG"
//   (member, "TAG")          text member, wire tag "TAG"
//   (Type, member, "TAG")    member of Type: Text, Nested<R> or List<R>
// A tag ending in "_velk_alias" is written under the tag without that ending
// and read from it when no element bears the full tag. A tag that the C
// library defines as a macro (L_SET is one) needs the (member, "TAG") form.
//
// A list field List<R> is its own row factory: the reader makes one new, empty
// R per row element. So every list knows its row class at compile time, and a
// list holder that cannot make rows (the ProtocoNSArrayMetaData fault of a
// holder without a row class) cannot be declared.

namespace velk {

using Text = std::optional<std::string>;
template <class R>
using Nested = std::optional<R>;
template <class R>
using List = std::optional<std::vector<R>>;

class VelkRecord;

enum class FieldKind { Text, Record, List };

struct FieldInfo {
  std::string_view tag;      // the declared tag, e.g. "L_SET_velk_alias"
  std::string_view accessor; // the member's name, e.g. "userID" (labels in descriptions)
  std::string_view wireTag;  // the element name written, e.g. "L_SET"
  bool isAlias;              // tag != wireTag
  FieldKind kind;

  // Text fields.
  Text& (*text)(VelkRecord&);
  const Text& (*constText)(const VelkRecord&);
  // Nested record fields: the record, created empty first when `create` is set
  // and it is absent; null when absent and not created.
  VelkRecord* (*record)(VelkRecord&, bool create);
  const VelkRecord* (*constRecord)(const VelkRecord&);
  // List fields: creates the list when absent, appends a new empty row and
  // returns it; rowCount/row read it (rowCount -1 when the list is absent).
  VelkRecord* (*appendRow)(VelkRecord&);
  void (*reserveRows)(VelkRecord&, std::size_t additional);
  std::ptrdiff_t (*rowCount)(const VelkRecord&);
  const VelkRecord* (*row)(const VelkRecord&, std::size_t);
};

// The fields of one record class, in wire order, with an index from element
// names to fields built once when the table is made (the reader matches every
// child element through it instead of searching the fields per element).
class FieldTable {
 public:
  // One way an element name reaches a field: by the field's tag, or, for an
  // alias field, by its shortened wire tag.
  struct Match {
    std::string_view name;
    std::uint32_t field;  // index into `fields`
    bool viaAlias;
  };

  FieldTable(const char* className, std::vector<FieldInfo> fields);

  const char* className;
  const std::vector<FieldInfo> fields;

  // Index of the first field whose tag equals `name`, or -1.
  int indexOfTag(std::string_view name) const;
  // Every field that an element named `name` fills, in declaration order:
  // the fields tagged `name` and the alias fields whose wire tag is `name`.
  // Empty when the element matches no field.
  std::span<const Match> matchesOf(std::string_view name) const;

 private:
  std::vector<Match> index_;  // sorted by name, then by field
};

// Base of every record. Copyable; records are values.
class VelkRecord {
 public:
  virtual ~VelkRecord() = default;
  virtual const FieldTable& fieldTable() const = 0;
  const char* className() const { return fieldTable().className; }

  // One line for logs: "<Class[label=value,...]>" over the text fields in wire
  // order, labelled by accessor; RETCODE shows as "retCode=N" and MESSAGE as
  // "retMessage". Secret fields (passwords, pins codes, session IDs, keys)
  // show as "***", absent ones as "(null)". Classes with a fixed log form
  // override it.
  virtual std::string description() const;

  // The text field with this tag, or null when the class declares none.
  Text* textField(std::string_view tag);
  const Text* textField(std::string_view tag) const;
  // The nested record field with this tag (created when `create`), or null.
  VelkRecord* recordField(std::string_view tag, bool create = false);
  const VelkRecord* recordField(std::string_view tag) const;

 protected:
  VelkRecord() = default;
  VelkRecord(const VelkRecord&) = default;
  VelkRecord& operator=(const VelkRecord&) = default;
};

namespace detail {

template <class T>
struct IsOptionalVector : std::false_type {};
template <class R>
struct IsOptionalVector<std::optional<std::vector<R>>> : std::true_type {
  using Row = R;
};

constexpr std::string_view kAliasSuffix = "_velk_alias";

constexpr std::string_view wireTagOf(std::string_view tag) {
  if (tag.size() > kAliasSuffix.size() &&
      tag.substr(tag.size() - kAliasSuffix.size()) == kAliasSuffix)
    return tag.substr(0, tag.size() - kAliasSuffix.size());
  return tag;
}

template <auto Member>
struct MemberTraits;
template <class C, class T, T C::*Member>
struct MemberTraits<Member> {
  using Class = C;
  using Type = T;
};

template <auto Member>
FieldInfo makeField(std::string_view tag, std::string_view accessor) {
  using Traits = MemberTraits<Member>;
  using C = typename Traits::Class;
  using T = typename Traits::Type;
  FieldInfo f{};
  f.tag = tag;
  f.accessor = accessor;
  f.wireTag = wireTagOf(tag);
  f.isAlias = f.wireTag.size() != tag.size();
  if constexpr (std::is_same_v<T, Text>) {
    f.kind = FieldKind::Text;
    f.text = [](VelkRecord& r) -> Text& { return static_cast<C&>(r).*Member; };
    f.constText = [](const VelkRecord& r) -> const Text& { return static_cast<const C&>(r).*Member; };
  } else if constexpr (IsOptionalVector<T>::value) {
    using Row = typename IsOptionalVector<T>::Row;
    static_assert(std::is_base_of_v<VelkRecord, Row>, "list rows must be records");
    f.kind = FieldKind::List;
    f.appendRow = [](VelkRecord& r) -> VelkRecord* {
      auto& list = static_cast<C&>(r).*Member;
      if (!list) list.emplace();
      return &list->emplace_back();
    };
    f.reserveRows = [](VelkRecord& r, std::size_t additional) {
      auto& list = static_cast<C&>(r).*Member;
      if (!list) list.emplace();
      list->reserve(list->size() + additional);
    };
    f.rowCount = [](const VelkRecord& r) -> std::ptrdiff_t {
      const auto& list = static_cast<const C&>(r).*Member;
      return list ? static_cast<std::ptrdiff_t>(list->size()) : -1;
    };
    f.row = [](const VelkRecord& r, std::size_t i) -> const VelkRecord* {
      return &(*(static_cast<const C&>(r).*Member))[i];
    };
  } else {
    using R = typename T::value_type;
    static_assert(std::is_same_v<T, std::optional<R>> && std::is_base_of_v<VelkRecord, R>,
                  "a field is Text, Nested<Record> or List<Record>");
    f.kind = FieldKind::Record;
    f.record = [](VelkRecord& r, bool create) -> VelkRecord* {
      auto& nested = static_cast<C&>(r).*Member;
      if (!nested) {
        if (!create) return nullptr;
        nested.emplace();
      }
      return &*nested;
    };
    f.constRecord = [](const VelkRecord& r) -> const VelkRecord* {
      const auto& nested = static_cast<const C&>(r).*Member;
      return nested ? &*nested : nullptr;
    };
  }
  return f;
}

}  // namespace detail
}  // namespace velk

// ---- preprocessor plumbing: for-each over parenthesised field entries ----
#define VELK_PP_PARENS ()
#define VELK_PP_EXPAND(...) VELK_PP_EXPAND4(VELK_PP_EXPAND4(VELK_PP_EXPAND4(VELK_PP_EXPAND4(__VA_ARGS__))))
#define VELK_PP_EXPAND4(...) VELK_PP_EXPAND3(VELK_PP_EXPAND3(VELK_PP_EXPAND3(VELK_PP_EXPAND3(__VA_ARGS__))))
#define VELK_PP_EXPAND3(...) VELK_PP_EXPAND2(VELK_PP_EXPAND2(VELK_PP_EXPAND2(VELK_PP_EXPAND2(__VA_ARGS__))))
#define VELK_PP_EXPAND2(...) VELK_PP_EXPAND1(VELK_PP_EXPAND1(VELK_PP_EXPAND1(VELK_PP_EXPAND1(__VA_ARGS__))))
#define VELK_PP_EXPAND1(...) __VA_ARGS__
#define VELK_PP_FOR_EACH(macro, ...) __VA_OPT__(VELK_PP_EXPAND(VELK_PP_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define VELK_PP_FOR_EACH_HELPER(macro, a1, ...) \
  macro(a1) __VA_OPT__(VELK_PP_FOR_EACH_AGAIN VELK_PP_PARENS(macro, __VA_ARGS__))
#define VELK_PP_FOR_EACH_AGAIN() VELK_PP_FOR_EACH_HELPER
#define VELK_PP_CAT(a, b) VELK_PP_CAT_(a, b)
#define VELK_PP_CAT_(a, b) a##b
#define VELK_PP_NARGS(...) VELK_PP_NARGS_(__VA_ARGS__, 3, 2, 1, 0)
#define VELK_PP_NARGS_(a, b, c, n, ...) n

// One member declaration per entry.
#define VELK_FIELD_DECL(entry) VELK_FIELD_DECL_ entry
#define VELK_FIELD_DECL_(...) VELK_PP_CAT(VELK_FIELD_DECL_, VELK_PP_NARGS(__VA_ARGS__))(__VA_ARGS__)
#define VELK_FIELD_DECL_1(tag) ::velk::Text tag;
#define VELK_FIELD_DECL_2(member, tag) ::velk::Text member;
#define VELK_FIELD_DECL_3(type, member, tag) type member;

// One table entry per entry.
#define VELK_FIELD_ENTRY(entry) VELK_FIELD_ENTRY_ entry
#define VELK_FIELD_ENTRY_(...) VELK_PP_CAT(VELK_FIELD_ENTRY_, VELK_PP_NARGS(__VA_ARGS__))(__VA_ARGS__)
#define VELK_FIELD_ENTRY_1(tag) ::velk::detail::makeField<&Self::tag>(#tag, #tag),
#define VELK_FIELD_ENTRY_2(member, tag) ::velk::detail::makeField<&Self::member>(tag, #member),
#define VELK_FIELD_ENTRY_3(type, member, tag) ::velk::detail::makeField<&Self::member>(tag, #member),

// Declares the fields of record class `Class` in wire order (see above).
#ifdef Q_MOC_RUN
// moc needs nothing a record declares, and expanding the for-each above took
// it seconds for every header that includes records.
#define VELK_RECORD(Class, ...)
#else
#define VELK_RECORD(Class, ...)                                                        \
 public:                                                                               \
  VELK_PP_FOR_EACH(VELK_FIELD_DECL, __VA_ARGS__)                                       \
  static const ::velk::FieldTable& staticFieldTable() {                                \
    using Self [[maybe_unused]] = Class;                                               \
    /* Never destroyed: a worker still reading a reply while the process */           \
    /* exits must not find its table freed by the exit handlers. */                    \
    static const ::velk::FieldTable& table = *new ::velk::FieldTable{                  \
        #Class, {VELK_PP_FOR_EACH(VELK_FIELD_ENTRY, __VA_ARGS__)}};                    \
    return table;                                                                      \
  }                                                                                    \
  const ::velk::FieldTable& fieldTable() const override { return staticFieldTable(); }
#endif
