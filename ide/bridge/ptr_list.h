// A list of pointers that owns its elements when its auto-delete flag is set: `clear` then
// deletes them first. With the flag off the list only forgets them.
#pragma once

#include <QList>

template <typename T>
class PtrList {
public:
    explicit PtrList(bool autoDelete = false) : autoDelete_(autoDelete) {}
    ~PtrList() { clear(); }
    PtrList(const PtrList&) = delete;
    PtrList& operator=(const PtrList&) = delete;

    bool autoDelete() const { return autoDelete_; }
    void setAutoDelete(bool autoDelete) { autoDelete_ = autoDelete; }

    // Deletes the elements in order (when owning), then empties the list.
    void clear() {
        if (autoDelete_)
            deleteAll();
        else
            items_.clear();
    }
    void deleteAll() {
        const QList<T*> items = items_;
        items_.clear();
        for (T* item : items)
            delete item;
    }

    int size() const { return items_.size(); }
    int count() const { return items_.size(); }
    bool isEmpty() const { return items_.isEmpty(); }
    T* at(int i) const { return items_.at(i); }
    T*& operator[](int i) { return items_[i]; }
    T* operator[](int i) const { return items_.at(i); }
    void append(T* item) { items_.append(item); }
    void insert(int i, T* item) { items_.insert(i, item); }
    void removeAt(int i) { items_.removeAt(i); }
    void replace(int i, T* item) { items_.replace(i, item); }
    int removeAll(T* item) { return items_.removeAll(item); }
    bool contains(T* item) const { return items_.contains(item); }
    int indexOf(T* item) const { return items_.indexOf(item); }
    const QList<T*>& items() const { return items_; }

    typename QList<T*>::const_iterator begin() const { return items_.begin(); }
    typename QList<T*>::const_iterator end() const { return items_.end(); }

private:
    QList<T*> items_;
    bool autoDelete_;
};
