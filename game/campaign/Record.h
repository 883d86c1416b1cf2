#pragma once
// Plain records held in a component's field and filled from level data as one JSON object:
//
//   "dialogueAction": {"smooth": 1, "spanish": {"sentences": ["Hola"]}}
//
// A record type names itself and lists its fields once, like a component does:
//
//   struct Dialogue {
//     static constexpr const char* kRecordName = "Dialogue";
//     std::vector<std::string> sentences;
//     static void Reflect(RecordBuilder<Dialogue>& r) { r.Field("sentences", &Dialogue::sentences); }
//   };
//
// Keys the level data leaves out keep the record's defaults; an unknown key is an error.

#include <concepts>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Reflection.h"

namespace dm {

// A field of settings a holder inherits, as a field of the holder: one list of the settings'
// fields then serves both a record that holds them and a component that inherits them.
template <class Owner, class Settings, class T>
T Owner::*Inherited(T Settings::*member) {
  return member;
}

template <class R>
class RecordBuilder {
 public:
  struct Entry {
    const char* name;
    std::function<std::string(R&, const Value&, const ValueContext&)> load;
    std::function<Value(const R&)> get;
  };

  template <class T>
  RecordBuilder& Field(const char* name, T R::*member) {
    entries.push_back({name,
                       [member](R& r, const Value& v, const ValueContext& ctx) {
                         return Codec<T>::Assign(r.*member, v, ctx);
                       },
                       [member](const R& r) { return Codec<T>::Get(r.*member); }});
    return *this;
  }

  std::vector<Entry> entries;
};

template <class R>
concept LevelRecord = requires {
  { R::kRecordName } -> std::convertible_to<const char*>;
};

template <LevelRecord R>
const std::vector<typename RecordBuilder<R>::Entry>& RecordEntries() {
  static const std::vector<typename RecordBuilder<R>::Entry> entries = [] {
    RecordBuilder<R> builder;
    R::Reflect(builder);
    return builder.entries;
  }();
  return entries;
}

template <class R>
struct Codec<R, std::enable_if_t<LevelRecord<R>>> {
  static std::string Assign(R& out, const Value& v, const ValueContext& ctx) {
    if (!v.IsMap()) return "expected a " + TypeName() + " object, got " + v.Describe();
    R record = out;
    for (const auto& [key, value] : v.AsMap()) {
      const auto* entry = Find(key);
      if (!entry) return TypeName() + " has no field \"" + key + "\"";
      if (std::string error = entry->load(record, value, ctx); !error.empty()) return key + ": " + error;
    }
    out = std::move(record);
    return {};
  }
  static Value Get(const R& in) {
    Value::Map map;
    for (const auto& entry : RecordEntries<R>()) map.emplace_back(entry.name, entry.get(in));
    return Value(std::move(map));
  }
  static std::string TypeName() { return std::string("record ") + R::kRecordName; }

 private:
  static const typename RecordBuilder<R>::Entry* Find(const std::string& key) {
    for (const auto& entry : RecordEntries<R>())
      if (key == entry.name) return &entry;
    return nullptr;
  }
};

}  // namespace dm
