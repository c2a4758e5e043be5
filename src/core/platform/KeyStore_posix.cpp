// The key store of a Linux desktop: the freedesktop Secret Service on the user's D-Bus session, through
// libsecret's own calls to the service (never its password functions, which may keep secrets in a file
// of their own where no service runs).
#include <libsecret/secret.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/KeyStore.h"
#include "platform/Utf8.h"

namespace kestravon {
namespace {

using Cause = KeyStoreError::Cause;

// Every item names its schema (libsecret adds it as the attribute "xdg:schema"), the program and the
// label, so that the store's own tools show whose key it is and under which label.
const SecretSchema kKeySchema = {"org.kestravon.Key",
                                 SECRET_SCHEMA_NONE,
                                 {{"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {"label", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}}};
constexpr const char* kApplication = "kestravon";
constexpr const char* kItemLabelPrefix = "Kestravon: ";  // what the store's tools show as the item's name

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct ItemListFree {
    void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};
struct TableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct ValueUnref {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using Items = std::unique_ptr<GList, ItemListFree>;
using Attributes = std::unique_ptr<GHashTable, TableUnref>;

// The system's words for a failure, freeing it.
std::string takeMessage(GError* error) {
    if (error == nullptr) return {};
    std::string message = error->message != nullptr ? error->message : "";
    g_error_free(error);
    return message;
}

// The time limit of one request: every call of the request takes the cancellable, which a watcher
// cancels once the limit has passed, so that a session bus or a service that never answers cannot keep
// the command waiting for good.
class Deadline {
public:
    Deadline() : watcher_([this] { watch(); }) {}
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
    ~Deadline() {
        {
            const std::lock_guard guard(mutex_);
            finished_ = true;
        }
        finishing_.notify_all();
        watcher_.join();
        g_object_unref(cancellable_);
    }

    GCancellable* cancellable() const { return cancellable_; }
    bool passed() const { return g_cancellable_is_cancelled(cancellable_) != FALSE; }

private:
    void watch() {
        std::unique_lock lock(mutex_);
        if (!finishing_.wait_for(lock, kKeyStoreTimeLimit, [this] { return finished_; })) {
            g_cancellable_cancel(cancellable_);
        }
    }

    GCancellable* cancellable_ = g_cancellable_new();
    std::mutex mutex_;
    std::condition_variable finishing_;
    bool finished_ = false;
    std::thread watcher_;
};

// The service for one request, within the time limit. Letting go of libsecret's shared connection
// afterwards leaves nothing of it in the process.
class Connection {
public:
    Connection() {
        GError* error = nullptr;
        // The collections come with the service, so that a locked one is known before a search's answer
        // is believed.
        service_ = secret_service_get_sync(
            static_cast<SecretServiceFlags>(SECRET_SERVICE_OPEN_SESSION | SECRET_SERVICE_LOAD_COLLECTIONS),
            cancellable(), &error);
        if (service_ == nullptr) {
            if (deadline_.passed()) failWith(error);
            throw KeyStoreError(Cause::Unavailable, takeMessage(error));
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        g_object_unref(service_);
        secret_service_disconnect();
    }

    SecretService* service() const { return service_; }
    GCancellable* cancellable() const { return deadline_.cancellable(); }

    [[noreturn]] void failWith(GError* error) const {
        if (deadline_.passed()) {
            g_clear_error(&error);
            throw KeyStoreError(Cause::TimedOut, {});
        }
        const bool locked = error != nullptr && error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED;
        throw KeyStoreError(locked ? Cause::Locked : Cause::Failed, takeMessage(error));
    }

    // Whether a collection is locked: a locked keyring need not show its items' attributes to a search,
    // so that none of its keys would be found.
    bool anyCollectionLocked() const {
        GList* collections = secret_service_get_collections(service_);
        bool locked = false;
        for (GList* entry = collections; entry != nullptr; entry = entry->next) {
            locked = locked || secret_collection_get_locked(static_cast<SecretCollection*>(entry->data)) != FALSE;
        }
        g_list_free_full(collections, g_object_unref);
        return locked;
    }

private:
    Deadline deadline_;
    SecretService* service_ = nullptr;
};

// The attributes that select this program's items, and with a label the one item under it. The table
// borrows the label's bytes.
Attributes attributesFor(const char* label) {
    Attributes attributes(g_hash_table_new(g_str_hash, g_str_equal));
    g_hash_table_insert(attributes.get(), const_cast<char*>("application"), const_cast<char*>(kApplication));
    if (label != nullptr) g_hash_table_insert(attributes.get(), const_cast<char*>("label"), const_cast<char*>(label));
    return attributes;
}

// Every item of this program (under the label, if one is given), locked ones included; nothing is
// unlocked, so nothing prompts.
Items findItems(const Connection& store, const char* label, SecretSearchFlags flags) {
    const Attributes attributes = attributesFor(label);
    GError* error = nullptr;
    GList* found = secret_service_search_sync(store.service(), &kKeySchema, attributes.get(),
                                              static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | flags),
                                              store.cancellable(), &error);
    if (error != nullptr) store.failWith(error);
    Items items(found);
    // Nothing found is no answer while a keyring that may hold the keys cannot be searched.
    if (items == nullptr && store.anyCollectionLocked()) throw KeyStoreError(Cause::Locked, {});
    return items;
}

Items itemsUnder(const Connection& store, std::string_view label, SecretSearchFlags flags = SECRET_SEARCH_NONE) {
    if (!isUsableKeyLabel(label)) throw std::invalid_argument("not a usable key label");
    return findItems(store, std::string(label).c_str(), flags);
}

// The one item under the label, as long as the service gives or deletes it without a prompt.
SecretItem* usableItem(const Items& items) {
    const guint count = g_list_length(items.get());
    if (count == 0) throw KeyStoreError(Cause::NotFound, {});
    if (count > 1) throw KeyStoreError(Cause::Ambiguous, {});
    auto* item = static_cast<SecretItem*>(items->data);
    if (secret_item_get_locked(item)) throw KeyStoreError(Cause::Locked, {});
    return item;
}

std::unique_ptr<SecretCollection, ObjectUnref> defaultCollection(const Connection& store) {
    GError* error = nullptr;
    SecretCollection* collection = secret_collection_for_alias_sync(
        store.service(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, store.cancellable(), &error);
    if (error != nullptr) store.failWith(error);
    if (collection == nullptr) throw KeyStoreError(Cause::NoDefaultCollection, {});
    return std::unique_ptr<SecretCollection, ObjectUnref>(collection);
}

}  // namespace

bool hasStoredKey(std::string_view label) {
    const Connection store;
    return itemsUnder(store, label) != nullptr;
}

void requireStoredKey(std::string_view label) {
    const Connection store;
    usableItem(itemsUnder(store, label));
}

void storeKey(std::string_view label, std::u16string_view keyText) {
    const Connection store;
    if (itemsUnder(store, label) != nullptr) throw KeyStoreError(Cause::LabelTaken, {});
    const auto collection = defaultCollection(store);
    if (secret_collection_get_locked(collection.get())) throw KeyStoreError(Cause::Locked, {});

    const SecretUtf8 text(toUtf8(keyText));
    // libsecret copies the text into memory of its own, which it wipes when the value goes.
    const std::unique_ptr<SecretValue, ValueUnref> value(
        secret_value_new(text.view().data(), static_cast<gssize>(text.view().size()), "text/plain"));
    const std::string name(label);
    const Attributes attributes = attributesFor(name.c_str());
    const std::string itemLabel = kItemLabelPrefix + name;
    GError* error = nullptr;
    // Without SECRET_ITEM_CREATE_REPLACE: should another item with these attributes have appeared since
    // the search, the service keeps both rather than replacing one.
    SecretItem* item = secret_item_create_sync(collection.get(), &kKeySchema, attributes.get(), itemLabel.c_str(),
                                               value.get(), SECRET_ITEM_CREATE_NONE, store.cancellable(), &error);
    if (item == nullptr) store.failWith(error);
    g_object_unref(item);
}

SecretText loadStoredKey(std::string_view label) {
    const Connection store;
    const Items items = itemsUnder(store, label, SECRET_SEARCH_LOAD_SECRETS);
    const std::unique_ptr<SecretValue, ValueUnref> value(secret_item_get_secret(usableItem(items)));
    if (value == nullptr) throw KeyStoreError(Cause::Failed, "the service gave no secret for the item");
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    const std::string_view text(bytes, length);
    if (firstMalformedUtf8Byte(text)) throw KeyStoreError(Cause::Failed, "the stored key is not UTF-8 text");
    return SecretText(fromUtf8(text));
}

std::vector<std::string> storedKeyLabels() {
    const Connection store;
    // The labels of a locked keyring's keys may be out of sight, so that the list would miss them.
    if (store.anyCollectionLocked()) throw KeyStoreError(Cause::Locked, {});
    const Items items = findItems(store, nullptr, SECRET_SEARCH_NONE);
    std::vector<std::string> labels;
    for (GList* entry = items.get(); entry != nullptr; entry = entry->next) {
        const Attributes attributes(secret_item_get_attributes(static_cast<SecretItem*>(entry->data)));
        const auto* label = static_cast<const char*>(g_hash_table_lookup(attributes.get(), "label"));
        if (label != nullptr && isUsableKeyLabel(label)) labels.emplace_back(label);
    }
    std::sort(labels.begin(), labels.end());
    return labels;
}

void deleteStoredKey(std::string_view label) {
    const Connection store;
    const Items items = itemsUnder(store, label);
    GError* error = nullptr;
    if (!secret_item_delete_sync(usableItem(items), store.cancellable(), &error)) store.failWith(error);
}

}  // namespace kestravon
