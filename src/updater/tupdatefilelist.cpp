/*
 * Keeps heap-allocated update entries in order and frees them when cleared or destroyed.
 */
#include "tupdatefilelist.h"
#include <new>

TUpdateFileList::~TUpdateFileList()
{
    ClearFiles();
}

TUpdateFile *TUpdateFileList::AddFile()
{
    auto *f = new (std::nothrow) TUpdateFile;
    if (!f)
        return nullptr;
    // If the append throws, the new entry is deleted and nullptr is returned, so it does not leak.
    try {
        m_items.append(f);
    } catch (...) {
        delete f;
        return nullptr;
    }
    return f;
}

TUpdateFile *TUpdateFileList::GetFile(int index) const
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.at(index);
}

bool TUpdateFileList::ClearFiles()
{
    bool removed = !m_items.isEmpty();
    for (int i = m_items.size() - 1; i >= 0; --i)
        delete m_items.takeAt(i);
    return removed;
}
