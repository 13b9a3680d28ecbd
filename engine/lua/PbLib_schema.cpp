// The schema store of a pb.State. libprotobuf's pool never forgets a file,
// so every change builds a new pool from the kept FileDescriptorProtos: a
// type or extension defined again is taken out of the file that defined it
// before (a file loaded again under its name keeps the rest under another
// name, as lua-protobuf keeps types, not files), and clearing a type or a
// field edits the kept protos. Files are built after the files whose types
// they use; a type no kept file defines becomes a placeholder, and fields of
// such a type are skipped by the codecs.

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "engine/lua/PbLib_private.h"

namespace engine::lua::pb {
namespace {

// The result is a view into the caller's storage, so it must not outlive that string. One leading
// dot is dropped, which lets "pkg.Msg" and ".pkg.Msg" match the same key.
std::string_view Undotted(std::string_view name) {
    if (!name.empty() && name.front() == '.') name.remove_prefix(1);
    return name;
}

// An empty package or scope adds no dot: ("", "Msg") gives "Msg", ("pkg", "Msg") gives "pkg.Msg".
// The other helpers compare names in this undotted form.
std::string Join(const std::string& scope, const std::string& name) {
    return scope.empty() ? name : scope + "." + name;
}

// Every message and enum a file defines, by full name.
void CollectTypes(const gp::DescriptorProto& message, const std::string& scope, std::set<std::string>& out) {
    // The message's full name becomes the scope of what it nests, so Inner inside Outer of package
    // pkg is recorded as "pkg.Outer.Inner".
    std::string name = Join(scope, message.name());
    out.insert(name);
    for (const auto& nested : message.nested_type()) CollectTypes(nested, name, out);
    for (const auto& e : message.enum_type()) out.insert(Join(name, e.name()));
}

// Load takes these names out of the kept files, and Rebuild uses them to find which file defines a
// type.
std::set<std::string> TypesOf(const gp::FileDescriptorProto& file) {
    std::set<std::string> out;
    for (const auto& m : file.message_type()) CollectTypes(m, file.package(), out);
    for (const auto& e : file.enum_type()) out.insert(Join(file.package(), e.name()));
    return out;
}

// The fully qualified type names a file refers to.
void CollectUses(const gp::FieldDescriptorProto& field, std::set<std::string>& out) {
    // Only names with a leading dot count, because a relative one would first have to be resolved
    // against its scope. The dot is cut off so that the entries match the keys from TypesOf.
    // Scalar fields have no type name and add nothing.
    if (!field.type_name().empty() && field.type_name().front() == '.') out.insert(field.type_name().substr(1));
    if (!field.extendee().empty() && field.extendee().front() == '.') out.insert(field.extendee().substr(1));
}
// An extension declared inside a message can add two uses: the type of its value and the message
// it extends.
void CollectUses(const gp::DescriptorProto& message, std::set<std::string>& out) {
    for (const auto& f : message.field()) CollectUses(f, out);
    for (const auto& f : message.extension()) CollectUses(f, out);
    for (const auto& nested : message.nested_type()) CollectUses(nested, out);
}
std::set<std::string> UsesOf(const gp::FileDescriptorProto& file) {
    std::set<std::string> out;
    for (const auto& m : file.message_type()) CollectUses(m, out);
    for (const auto& f : file.extension()) CollectUses(f, out);
    return out;
}

// Takes the top-level or nested type `name` out of `file`; true when found.
template <class List>
bool EraseNamed(List& list, const std::string& scope, const std::string& name) {
    // Returning right after the erase means the shifted indexes are never used.
    for (int i = 0; i < list.size(); ++i) {
        if (Join(scope, list.Get(i).name()) == name) {
            list.erase(list.begin() + i);
            return true;
        }
    }
    return false;
}
// Tests what the message nests, not the message itself, which the caller has already compared.
// Direct children come first, then each nested message is searched with its own full name as the
// scope.
bool EraseType(gp::DescriptorProto& message, const std::string& scope, const std::string& name) {
    std::string own = Join(scope, message.name());
    if (EraseNamed(*message.mutable_nested_type(), own, name) || EraseNamed(*message.mutable_enum_type(), own, name)) {
        return true;
    }
    for (auto& nested : *message.mutable_nested_type()) {
        if (EraseType(nested, own, name)) return true;
    }
    return false;
}
// For "pkg.A.B" the top-level comparison sees only "pkg.A", so the search goes on inside A and
// removes B there. Removing a message takes its fields and nested types with it.
bool EraseType(gp::FileDescriptorProto& file, const std::string& name) {
    if (EraseNamed(*file.mutable_message_type(), file.package(), name) ||
        EraseNamed(*file.mutable_enum_type(), file.package(), name)) {
        return true;
    }
    for (auto& m : *file.mutable_message_type()) {
        if (EraseType(m, file.package(), name)) return true;
    }
    return false;
}

// The pointer leads into the proto passed in, so edits through it change that file directly. It is
// valid only until the list holding the message is changed.
gp::DescriptorProto* FindType(gp::DescriptorProto& message, const std::string& scope, const std::string& name) {
    std::string own = Join(scope, message.name());
    if (own == name) return &message;
    for (auto& nested : *message.mutable_nested_type()) {
        if (auto* found = FindType(nested, own, name)) return found;
    }
    return nullptr;
}

// The extensions a file defines at its top, as "name" and "extendee:number".
std::set<std::string> ExtensionsOf(const gp::FileDescriptorProto& file) {
    // Two keys are needed because an extension clashes either by its full name or by its number on
    // the same message. Extension "tag" of package pkg with number 100 on ".pkg.Msg" yields
    // "pkg.tag" and "pkg.Msg:100".
    std::set<std::string> out;
    for (const auto& ext : file.extension()) {
        out.insert(Join(file.package(), ext.name()));
        out.insert(std::string(Undotted(ext.extendee())) + ":" + std::to_string(ext.number()));
    }
    return out;
}

void EraseExtensions(gp::FileDescriptorProto& file, const std::set<std::string>& keys) {
    auto* list = file.mutable_extension();
    // Walking backwards keeps the remaining indexes right: an erase shifts only entries already
    // checked. One matching key is enough to remove an extension.
    for (int i = list->size() - 1; i >= 0; --i) {
        const auto& ext = list->Get(i);
        if (keys.count(Join(file.package(), ext.name())) ||
            keys.count(std::string(Undotted(ext.extendee())) + ":" + std::to_string(ext.number()))) {
            list->erase(list->begin() + i);
        }
    }
}

// Imports and options do not count as content, so a file left with nothing else is dropped by
// Load.
bool IsEmpty(const gp::FileDescriptorProto& file) {
    return file.message_type().empty() && file.enum_type().empty() && file.extension().empty() &&
           file.service().empty();
}

// protoc.lua writes [packed=true] wherever the source has it; libprotobuf
// refuses it on fields that cannot be packed, where it means nothing anyway.
void DropMeaninglessPacked(gp::FieldDescriptorProto& field) {
    // Presence is what is tested, not the value, so an explicit packed=false is also cleared from
    // a field that cannot be packed.
    if (!field.has_options() || !field.options().has_packed()) return;
    bool packable = field.label() == gp::FieldDescriptorProto::LABEL_REPEATED &&
                    field.type() != gp::FieldDescriptorProto::TYPE_STRING &&
                    field.type() != gp::FieldDescriptorProto::TYPE_BYTES &&
                    field.type() != gp::FieldDescriptorProto::TYPE_MESSAGE &&
                    field.type() != gp::FieldDescriptorProto::TYPE_GROUP && field.type() != 0;
    if (!packable) field.mutable_options()->clear_packed();
}
void DropMeaninglessPacked(gp::DescriptorProto& message) {
    for (auto& f : *message.mutable_field()) DropMeaninglessPacked(f);
    for (auto& f : *message.mutable_extension()) DropMeaninglessPacked(f);
    for (auto& nested : *message.mutable_nested_type()) DropMeaninglessPacked(nested);
}
void DropMeaninglessPacked(gp::FileDescriptorProto& file) {
    for (auto& m : *file.mutable_message_type()) DropMeaninglessPacked(m);
    for (auto& f : *file.mutable_extension()) DropMeaninglessPacked(f);
}

// Takes a field out of a message, and its oneof when that is left empty.
bool EraseField(gp::DescriptorProto& message, std::string_view name) {
    auto* fields = message.mutable_field();
    for (int i = 0; i < fields->size(); ++i) {
        if (fields->Get(i).name() != name) continue;
        // The oneof membership is read before the erase, since the field is gone afterwards.
        bool inOneof = fields->Get(i).has_oneof_index();
        int oneof = fields->Get(i).oneof_index();
        fields->erase(fields->begin() + i);
        if (!inOneof) return true;
        // Another member still uses the oneof, so its declaration and all the indexes stay as they
        // are.
        for (const auto& f : *fields) {
            if (f.has_oneof_index() && f.oneof_index() == oneof) return true;
        }
        // libprotobuf rejects a oneof without fields, so leaving the declaration would make the
        // next build fail.
        auto* oneofs = message.mutable_oneof_decl();
        if (oneof >= 0 && oneof < oneofs->size()) oneofs->erase(oneofs->begin() + oneof);
        // Fields refer to oneofs by position. With oneofs 0, 1 and 2, removing 1 moves 2 down, so
        // fields holding 2 must now hold 1.
        for (auto& f : *fields) {
            if (f.has_oneof_index() && f.oneof_index() > oneof) f.set_oneof_index(f.oneof_index() - 1);
        }
        return true;
    }
    return false;
}

// Gathers every error of one file's build into a single line, separated by "; ", which Rebuild
// hands back as its error text.
class Collector : public gp::DescriptorPool::ErrorCollector {
public:
    void AddError(const std::string& filename, const std::string& element, const gp::Message*, ErrorLocation,
                  const std::string& message) override {
        if (!text.empty()) text += "; ";
        text += filename + ": " + element + ": " + message;
    }
    std::string text;
};

}  // namespace

// --- Pool --------------------------------------------------------------------

Pool::Pool() {
    // Both settings must be in place before the first file is built. The first turns missing
    // imports and types into placeholders instead of errors; the second lets a file use a type
    // from a file it does not import.
    pool.AllowUnknownDependencies();
    pool.InternalDontEnforceDependencies();
}

const gp::Descriptor* Pool::Message(std::string_view name) const {
    // The pool looks names up without a leading dot. A placeholder it may return is filtered out
    // by Known.
    const gp::Descriptor* type = pool.FindMessageTypeByName(std::string(Undotted(name)));
    return type && Known(type) ? type : nullptr;
}

const gp::EnumDescriptor* Pool::Enum(std::string_view name) const {
    const gp::EnumDescriptor* type = pool.FindEnumTypeByName(std::string(Undotted(name)));
    return type && !type->is_placeholder() && files.count(type->file()) ? type : nullptr;
}

bool Pool::Known(const gp::Descriptor* type) const {
    // The set holds only files that Rebuild built successfully, so a type from elsewhere is
    // unknown even if it has a descriptor.
    return type && !type->is_placeholder() && files.count(type->file()) != 0;
}

const FD* Pool::FieldByName(const gp::Descriptor* type, std::string_view name) const {
    // The message's own fields win over extensions. Extensions are matched by short name, "tag"
    // rather than "pkg.tag"; `type` must not be null.
    if (const FD* field = type->FindFieldByName(std::string(name))) return field;
    std::vector<const FD*> extensions;
    pool.FindAllExtensions(type, &extensions);
    for (const FD* ext : extensions) {
        if (ext->name() == name) return ext;
    }
    return nullptr;
}

const FD* Pool::FieldByNumber(const gp::Descriptor* type, int number) const {
    if (const FD* field = type->FindFieldByNumber(number)) return field;
    return pool.FindExtensionByNumber(type, number);
}

std::vector<const FD*> Pool::Fields(const gp::Descriptor* type) const {
    std::vector<const FD*> fields;
    fields.reserve(static_cast<size_t>(type->field_count()));
    for (int i = 0; i < type->field_count(); ++i) fields.push_back(type->field(i));
    // Only a message with extension ranges can have extensions, so the pool search is skipped for
    // the others.
    if (type->extension_range_count() > 0) {
        std::vector<const FD*> extensions;
        pool.FindAllExtensions(type, &extensions);
        fields.insert(fields.end(), extensions.begin(), extensions.end());
    }
    // Own fields arrive in declaration order and extensions after them; sorting merges both into
    // one sequence by number.
    std::sort(fields.begin(), fields.end(), [](const FD* a, const FD* b) { return a->number() < b->number(); });
    return fields;
}

// --- Schema ------------------------------------------------------------------

Schema::Schema() : pool_(std::make_shared<Pool>()) {}

bool Schema::Load(const char* data, size_t size, std::string& error) {
    gp::FileDescriptorSet set;
    // The size is checked first because ParseFromArray takes an int, and a larger value would not
    // survive the cast.
    if (size > static_cast<size_t>(INT32_MAX) || !set.ParseFromArray(data, static_cast<int>(size))) {
        error = "not a serialized FileDescriptorSet";
        return false;
    }
    // All edits go to a copy, so a failed build leaves files_ as it was.
    std::vector<gp::FileDescriptorProto> files = files_;
    for (gp::FileDescriptorProto& added : *set.mutable_file()) {
        DropMeaninglessPacked(added);
        if (!added.has_name()) added.set_name("<input>");  // libprotobuf wants one; lua-protobuf does not
        // Types and extensions defined again leave the files that defined
        // them before; a file loaded again under its name keeps, under
        // another name, only what the new one does not define.
        std::set<std::string> types = TypesOf(added);
        std::set<std::string> extensions = ExtensionsOf(added);
        // The new file is appended only after this loop, so it never loses its own types. Files
        // earlier in the same set are already in the list and are overridden like older ones.
        for (gp::FileDescriptorProto& f : files) {
            for (const std::string& type : types) EraseType(f, type);
            EraseExtensions(f, extensions);
            // The pool refuses two different files under one name. Reloading "a.proto" can turn
            // the old one into "a.proto#1"; the counter only grows, even across failed loads, so
            // suffixes are not reused.
            if (f.name() == added.name()) f.set_name(added.name() + "#" + std::to_string(++renamed_));
        }
        files.erase(std::remove_if(files.begin(), files.end(), IsEmpty), files.end());
        files.push_back(added);
    }
    return Rebuild(std::move(files), error);
}

void Schema::Clear() {
    std::string ignored;
    Rebuild({}, ignored);
}

void Schema::ClearType(std::string_view name) {
    std::string full(Undotted(name));
    std::vector<gp::FileDescriptorProto> files = files_;
    bool found = false;
    // EraseType stands left of || so that it runs for every file; the other way round, the first
    // hit would stop the rest from being edited.
    for (gp::FileDescriptorProto& f : files) found = EraseType(f, full) || found;
    std::string ignored;
    // An unknown name leaves the current pool in place. After a removal, fields still naming the
    // type refer to a placeholder in the new pool.
    if (found) Rebuild(std::move(files), ignored);
}

void Schema::ClearField(std::string_view type, std::string_view field) {
    std::string full(Undotted(type));
    std::vector<gp::FileDescriptorProto> files = files_;
    bool found = false;
    for (gp::FileDescriptorProto& f : files) {
        for (auto& m : *f.mutable_message_type()) {
            // The search covers the top-level message and everything nested in it; null means the
            // type lies elsewhere.
            gp::DescriptorProto* message = FindType(m, f.package(), full);
            if (!message) continue;
            found = EraseField(*message, field) || found;
        }
        // An extension of the type goes the same way.
        auto* extensions = f.mutable_extension();
        // Compares the extension's short name and the undotted name of the message it extends. The
        // break follows the erase, so neither the stale reference nor the shifted index is used.
        for (int i = 0; i < extensions->size(); ++i) {
            const auto& ext = extensions->Get(i);
            if (ext.name() == field && Undotted(ext.extendee()) == full) {
                extensions->erase(extensions->begin() + i);
                found = true;
                break;
            }
        }
    }
    std::string ignored;
    if (found) Rebuild(std::move(files), ignored);
}

// Works all or nothing: files_ and pool_ are replaced only after every file has built, and a
// failure leaves both untouched with `error` set.
bool Schema::Rebuild(std::vector<gp::FileDescriptorProto> files, std::string& error) {
    // Build order: a file after those defining the types it uses and those it imports.
    std::map<std::string, size_t> definer;
    std::map<std::string, size_t> byName;
    for (size_t i = 0; i < files.size(); ++i) {
        byName[files[i].name()] = i;
        for (const std::string& type : TypesOf(files[i])) definer[type] = i;
    }
    std::vector<int> mark(files.size(), 0);  // 0 new, 1 visiting, 2 done
    std::vector<size_t> order;
    // Depth-first: a file enters `order` only after the files it depends on. Mark 1 ends cycles
    // and a file's use of its own types: if A uses B and B uses A, visiting A builds B first, with
    // A's types as placeholders there.
    std::function<void(size_t)> visit = [&](size_t i) {
        if (mark[i] != 0) return;
        mark[i] = 1;
        for (const std::string& dep : files[i].dependency()) {
            auto it = byName.find(dep);
            if (it != byName.end()) visit(it->second);
        }
        for (const std::string& use : UsesOf(files[i])) {
            auto it = definer.find(use);
            // A type that no file defines imposes no order and is left to the pool to replace with
            // a placeholder.
            if (it != definer.end()) visit(it->second);
        }
        mark[i] = 2;
        order.push_back(i);
    };
    for (size_t i = 0; i < files.size(); ++i) visit(i);

    auto pool = std::make_shared<Pool>();
    for (size_t i : order) {
        Collector collector;
        // A fresh collector per file keeps the message limited to the file that failed.
        const gp::FileDescriptor* built = pool->pool.BuildFileCollectingErrors(files[i], &collector);
        if (!built) {
            error = collector.text.empty() ? "cannot build " + files[i].name() : collector.text;
            return false;
        }
        pool->files.insert(built);
    }
    // Replacing pool_ does not destroy the old pool while a running codec still shares it;
    // descriptors taken from it live exactly as long as it does.
    files_ = std::move(files);
    pool_ = std::move(pool);
    return true;
}

}  // namespace engine::lua::pb
