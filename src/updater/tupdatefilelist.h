#pragma once
#include "tupdatefile.h"
#include <QList>

// Owns its entries, in list order.
class TUpdateFileList
{
public:
    TUpdateFileList() = default;
    ~TUpdateFileList();
    TUpdateFileList(const TUpdateFileList &) = delete;
    TUpdateFileList &operator=(const TUpdateFileList &) = delete;

    // A new entry with empty texts and a false flag, appended; nullptr when it could not be added.
    TUpdateFile *AddFile();
    // nullptr for an index outside the list.
    TUpdateFile *GetFile(int index) const;
    // Frees every entry, last to first; true when at least one was removed.
    bool ClearFiles();
    int count() const { return m_items.size(); }

private:
    QList<TUpdateFile *> m_items;
};
