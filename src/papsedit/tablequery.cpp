#include "tablequery.h"
#include "db/dberror.h"
#include "db/query.h"
#include "tdm.h"

using db::Connection;

TableQuery::TableQuery(QObject *parent)
    : QObject(parent)
{
    m_ds.addListener(this);
}

TableQuery::~TableQuery()
{
    m_ds.removeListener(this);
}

void TableQuery::setTable(const QString &table, const QString &key, const QStringList &fields)
{
    m_table = table;
    m_key = key;
    m_fields = fields;
}

QVariant TableQuery::key(int row) const
{
    if (m_key.isEmpty() || row < 0 || row >= m_ds.rowCount())
        return {};
    return m_ds.value(row, m_key);
}

void TableQuery::open()
{
    db::Query q(DM->ZCon, m_sql);
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        q.bindValue(it.key(), it.value());
    DataSet fresh = q.open();
    fresh.beforePost = [this](DataSet &) {
        if (BeforePost)
            BeforePost();
        if (!m_table.isEmpty())
            write();
    };
    fresh.afterPost = [this](DataSet &) {
        m_inserting = false;
        checkState();
        if (AfterPost)
            AfterPost();
        emit posted();
    };
    m_inserting = false;
    m_open = true;
    m_ds = std::move(fresh); // keeps the listeners: the grid sees one reset
    m_ds.first();
    checkState();
    if (AfterOpen)
        AfterOpen();
}

void TableQuery::close()
{
    m_inserting = false;
    m_open = false;
    m_ds.clearRows();
    checkState();
}

TableQuery::State TableQuery::state() const
{
    if (!m_open)
        return State::Inactive;
    if (!m_ds.isEditing())
        return State::Browse;
    return m_inserting ? State::Insert : State::Edit;
}

void TableQuery::append()
{
    if (!m_open)
        return;
    const int r = m_ds.appendRow();
    m_ds.setCurrentRow(r);
    m_ds.edit();
    m_inserting = true;
    checkState();
    if (AfterInsert)
        AfterInsert();
}

void TableQuery::edit()
{
    if (!m_open || m_ds.eof())
        return;
    m_ds.edit();
    checkState();
}

void TableQuery::post()
{
    if (!isEditing())
        return;
    m_ds.post();
}

void TableQuery::cancel()
{
    const State s = state();
    if (s == State::Insert) {
        m_inserting = false;
        const int r = m_ds.currentRow();
        m_ds.cancel();
        if (r >= 0 && r < m_ds.rowCount())
            m_ds.removeRow(r);
    } else if (s == State::Edit) {
        m_ds.cancel();
    }
    checkState();
}

void TableQuery::deleteRow(int row)
{
    if (row < 0)
        row = m_ds.currentRow();
    if (!m_open || row < 0 || row >= m_ds.rowCount())
        return;
    if (!m_table.isEmpty()) {
        db::Query q(DM->ZCon, QStringLiteral("delete from %1 where %2 = :k")
                                  .arg(Connection::quoteIdentifier(m_table), Connection::quoteIdentifier(m_key)));
        q.bindValue(QStringLiteral("k"), m_ds.value(row, m_key));
        q.exec();
    }
    if (row == m_ds.currentRow())
        m_inserting = false;
    m_ds.removeRow(row);
    checkState();
    if (AfterDelete)
        AfterDelete();
}

void TableQuery::write()
{
    const int r = m_ds.currentRow();
    if (m_inserting) {
        if (NewKey)
            m_ds.setValue(r, m_key, NewKey());
        QStringList cols{Connection::quoteIdentifier(m_key)};
        QStringList params{QStringLiteral(":v0")};
        for (int i = 0; i < m_fields.size(); ++i) {
            cols << Connection::quoteIdentifier(m_fields.at(i));
            params << QStringLiteral(":v%1").arg(i + 1);
        }
        db::Query q(DM->ZCon, QStringLiteral("insert into %1 (%2) values (%3)")
                                  .arg(Connection::quoteIdentifier(m_table), cols.join(QStringLiteral(", ")),
                                       params.join(QStringLiteral(", "))));
        q.bindValue(QStringLiteral("v0"), m_ds.value(r, m_key));
        for (int i = 0; i < m_fields.size(); ++i)
            q.bindValue(QStringLiteral("v%1").arg(i + 1), m_ds.value(r, m_fields.at(i)));
        try {
            q.exec();
        } catch (const db::DbError &e) {
            if (!NewKey || e.code() != DuplicateKey)
                throw;
            throw db::DbError(QStringLiteral("코드 %1은(는) 방금 다른 곳에서 등록되었습니다.\n"
                                             "다시 저장하면 다음 코드로 등록합니다.")
                                  .arg(m_ds.value(r, m_key).toString()),
                              e.code(), e.sqlState());
        }
    } else {
        QStringList sets;
        for (int i = 0; i < m_fields.size(); ++i)
            sets << QStringLiteral("%1 = :v%2").arg(Connection::quoteIdentifier(m_fields.at(i))).arg(i + 1);
        db::Query q(DM->ZCon, QStringLiteral("update %1 set %2 where %3 = :v0")
                                  .arg(Connection::quoteIdentifier(m_table), sets.join(QStringLiteral(", ")),
                                       Connection::quoteIdentifier(m_key)));
        q.bindValue(QStringLiteral("v0"), m_ds.value(r, m_key));
        for (int i = 0; i < m_fields.size(); ++i)
            q.bindValue(QStringLiteral("v%1").arg(i + 1), m_ds.value(r, m_fields.at(i)));
        q.exec();
    }
}

void TableQuery::dataSetValueChanged(int, int)
{
    checkState();
}

void TableQuery::dataSetReset()
{
    checkState();
}

void TableQuery::dataSetRowsRemoved(int, int)
{
    checkState();
}

void TableQuery::checkState()
{
    if (!m_ds.isEditing())
        m_inserting = false;
    const State s = state();
    if (s != m_lastState) {
        m_lastState = s;
        emit stateChanged(s);
    }
}
