/*
 * Keeps a table of entries by type, builds instances on first lookup and closes them by type, by
 * route tag or all at once. A lookup also claims the entry for the scope in force. Each way of
 * releasing takes the instance out of the table before its close hook runs, so a hook that calls
 * back into the container doesn't meet the object being closed.
 */
#include "kit/container.h"

namespace kit {

Container::Container(QObject *parent) : QObject(parent) {}

Container::~Container() { reset(); }

Container &Container::instance()
{
    static Container container;
    return container;
}

Container::Entry *Container::findEntry(std::type_index key)
{
    const auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : &it->second;
}

bool Container::claimRegistered(std::type_index key, bool permanent)
{
    Entry *entry = findEntry(key);
    if (!entry || (!entry->instance && !entry->factory))
        return false;
    // An entry registered outside a route has no tags and must gain none here, or it would be
    // released along with the first route that looked it up.
    if (!permanent && !entry->permanent && !m_scope.isEmpty() && entry->scoped)
        entry->tags.insert(m_scope);
    return true;
}

void Container::insert(std::type_index key, Entry entry)
{
    m_entries.insert_or_assign(key, std::move(entry));
}

void *Container::findRaw(std::type_index key)
{
    Entry *entry = findEntry(key);
    if (!entry)
        return nullptr;
    // What a route's bindings or its controller look up while the route opens is the route's too.
    claimRegistered(key, false);
    if (!entry->instance && entry->factory) {
        Built built = entry->factory();
        // The factory may have registered other types and moved the table around.
        entry = findEntry(key);
        if (!entry)
            return nullptr;
        // Stored before the initialise hook runs, so a hook that looks up its own type gets this
        // instance instead of building a second.
        entry->instance = std::move(built.instance);
        entry->qobject = built.qobject;
        if (entry->initialise)
            entry->initialise(entry->instance.get());
    }
    return entry->instance.get();
}

void Container::release(Entry &entry)
{
    if (!entry.instance)
        return;
    if (entry.close)
        entry.close(entry.instance.get());
    entry.instance.reset();
    entry.qobject = nullptr;
}

bool Container::removeKey(std::type_index key)
{
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return false;
    Entry entry = std::move(it->second);
    m_entries.erase(it);
    release(entry);
    return true;
}

void Container::beginScope(const QString &tag) { m_scope = tag; }
void Container::endScope() { m_scope.clear(); }

void Container::releaseScope(const QString &tag)
{
    if (tag.isEmpty())
        return;
    std::vector<std::type_index> forget;
    std::vector<Entry> closing;
    for (auto &[key, entry] : m_entries) {
        // With tags A and B, removing A leaves B and the entry stays; removing B then empties the
        // set and releases it. Untagged entries are passed over.
        if (entry.permanent || !entry.tags.remove(tag) || !entry.tags.isEmpty())
            continue;
        // Only the instance and its close hook move out; the factory stays for the next lookup.
        if (entry.fenix && entry.factory) {
            if (entry.instance) {
                Entry released;
                released.instance = std::move(entry.instance);
                released.close = entry.close;
                closing.push_back(std::move(released));
                entry.qobject = nullptr;
            }
        } else {
            forget.push_back(key);
        }
    }
    // Erasing waits until here because it would invalidate the iterator of the loop above.
    for (const auto &key : forget) {
        auto it = m_entries.find(key);
        closing.push_back(std::move(it->second));
        m_entries.erase(it);
    }
    for (Entry &entry : closing)
        release(entry);
}

void Container::reset()
{
    auto entries = std::move(m_entries);
    m_entries.clear();
    for (auto &[key, entry] : entries)
        release(entry);
    m_scope.clear();
}

} // namespace kit
