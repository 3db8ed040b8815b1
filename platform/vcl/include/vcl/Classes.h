// Components, events, properties and string lists.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "vcl/System.h"

class TObject {
public:
    virtual ~TObject() = default;
};

typedef std::function<void(TObject* sender)> TNotifyEvent;

// A property: reads and writes go through the owner's getter and setter, so
// that writing one does what the forms library does (notify, update the
// window).
template <typename T>
class Property {
public:
    Property(std::function<T()> get, std::function<void(const T&)> set) : m_get(std::move(get)), m_set(std::move(set)) {}
    Property(const Property&) = delete;
    operator T() const { return m_get(); }
    T Get() const { return m_get(); }
    Property& operator=(const T& value) {
        m_set(value);
        return *this;
    }
    Property& operator=(const Property& other) {
        m_set(other.Get());
        return *this;
    }
    template <typename U>
    bool operator==(const U& other) const {
        return m_get() == other;
    }

private:
    std::function<T()> m_get;
    std::function<void(const T&)> m_set;
};

// An owner frees the components it owns; Name is how scripts find them.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    TComponent* Owner() const { return m_owner; }
    int ComponentCount() const { return static_cast<int>(m_components.size()); }
    TComponent* Components(int i) const { return m_components[static_cast<size_t>(i)]; }
    TComponent* FindComponent(const String& name) const;
    // Frees the owned components, the last made first.
    void DestroyComponents();
    String Name;

private:
    TComponent* m_owner;
    std::vector<TComponent*> m_components;
};

class TStrings : public TObject {
public:
    TStrings() = default;
    TStrings(const TStrings&) = delete;
    TStrings& operator=(const TStrings&) = delete;
    virtual int Count() const = 0;
    virtual String Get(int index) const = 0;
    virtual void Put(int index, const String& text) = 0;
    virtual void Insert(int index, const String& text) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    int Add(const String& text) {
        int at = Count();
        Insert(at, text);
        return at;
    }
    virtual void Assign(const TStrings* source);
    int IndexOf(const String& text) const;
    // The lines joined, each followed by CR LF.
    String Text() const;
    void SetText(const String& text);
    // The lines as ANSI text with CR LF; EFCreateError when the file cannot
    // be written.
    void SaveToFile(const String& fileName) const;
    String operator[](int index) const { return Get(index); }

    struct Indexer {
        TStrings* owner;
        String operator[](int index) const { return owner->Get(index); }
    };
    Indexer Strings{this};
};

class TStringList : public TStrings {
public:
    int Count() const override { return static_cast<int>(m_items.size()); }
    String Get(int index) const override;
    void Put(int index, const String& text) override;
    void Insert(int index, const String& text) override;
    void Delete(int index) override;
    void Clear() override { m_items.clear(); }

private:
    std::vector<String> m_items;
};
