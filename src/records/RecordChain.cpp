/*
 * Computes the hash of a chip record's link and checks a job's stored rows against their chain.
 * The check first sorts rows into linked, open, older than chains, or out of place, then walks the
 * linked ones by link number. The walk carries the expected number, the last hash and the last row
 * from link to link, and finally compares them with the chain's head. Problems are collected as
 * findings in one shared result and do not stop the check, so one pass reports them together.
 */
#include "records/RecordChain.h"

#include "common/Digest.h"
#include "common/Placeholders.h"
#include "records/RecordMessages.h"

#include <algorithm>

namespace velmar::records {

namespace {
// An absent value and an empty one hash differently: "nc=null" against "nc=0:". A value "AB12"
// gives "nc=4:AB12".
void addField(std::string& text, const char* name, const std::optional<std::string>& value)
{
    text += name;
    text += value ? "=" + std::to_string(value->size()) + ":" + *value : std::string("=null");
    text += '\n';
}

std::optional<std::string> numberText(std::optional<long long> value)
{
    return value ? std::optional(std::to_string(*value)) : std::nullopt;
}

// Without an id the text names the chain's start, for findings that arise before any row has been
// passed.
std::string rowName(std::optional<long long> id)
{
    return id ? fillPlaceholders(msg::kChainRowName.view(), {std::to_string(*id)}) : msg::kChainStartName.str();
}

using Kind = ChainFinding::Kind;

// Walks the rows that hold a link, in link order.
class ChainWalk {
public:
    // Both references are kept, so chain and check must outlive the walk.
    ChainWalk(const JobChain& chain, ChainCheck& check) : m_chain(chain), m_check(check) {}

    // Needs rows that all hold a link, sorted by it: only neighbours are grouped, so links 1, 2,
    // 2, 3 become three steps, the second with two rows.
    void walk(const std::vector<const ChainRow*>& linked)
    {
        for (std::size_t i = 0; i < linked.size();) {
            std::size_t end = i;
            while (end < linked.size() && *linked[end]->link == *linked[i]->link)
                ++end;
            step({linked.begin() + static_cast<long>(i), linked.begin() + static_cast<long>(end)});
            i = end;
        }
        checkEnd();
    }

private:
    // The rows that hold one link number: one, unless rows were inserted with it.
    void step(const std::vector<const ChainRow*>& rows)
    {
        const long long link = *rows.front()->link;
        // Returning early leaves the walk's state untouched. With a head length of 5, a row at
        // link 7 is reported without counting as progress, so a missing link 5 still shows at the
        // end.
        if (m_chain.head && link > m_chain.head->length) {
            for (const ChainRow* row : rows)
                find(Kind::Inserted, row->fields.id, msg::kChainBeyondEnd, {std::to_string(row->fields.id)});
            return;
        }
        // Expecting 3 and meeting 6 reports links 3 to 5 as deleted, between the last row passed
        // and this one.
        if (link > m_next)
            find(Kind::Deleted, rows.front()->fields.id, msg::kChainGap,
                 {std::to_string(m_next), std::to_string(link - 1), rowName(m_lastRow),
                  rowName(rows.front()->fields.id)});
        const ChainRow* kept = genuine(rows);
        for (const ChainRow* row : rows)
            if (row != kept)
                find(Kind::Inserted, row->fields.id, msg::kChainRepeatedLink,
                     {std::to_string(row->fields.id), std::to_string(link)});
        // The previous hash is compared only when no link is missing, since after a gap the hash
        // it refers to is gone. If the row's own hash holds but its previous one does not match,
        // the finding names the row before it.
        if (!hashHolds(*kept))
            find(Kind::Changed, kept->fields.id, msg::kChainRowChanged, {std::to_string(kept->fields.id)});
        else if (link == m_next && kept->previous != m_lastHash)
            find(Kind::Changed, m_lastRow, msg::kChainBroken, {rowName(m_lastRow), rowName(kept->fields.id)});
        // The stored hash is carried on even when the row was found changed, so one altered row
        // does not make every later link look broken.
        m_lastHash = kept->hash.value_or("");
        m_lastRow = kept->fields.id;
        m_next = link + 1;
        ++m_check.chained;
    }

    // Of rows sharing a link, the one that follows the link before and whose hash holds.
    const ChainRow* genuine(const std::vector<const ChainRow*>& rows) const
    {
        for (const ChainRow* row : rows)
            if (row->previous == m_lastHash && hashHolds(*row))
                return row;
        // When no row qualifies, the first one is kept, which is the lowest id thanks to the sort
        // in checkChain.
        return rows.front();
    }

    void checkEnd()
    {
        // The last link number passed, or 0 when none was, in which case a missing head is no
        // finding.
        const long long length = m_next - 1;
        if (!m_chain.head) {
            if (length > 0)
                find(Kind::Deleted, std::nullopt, msg::kChainHeadMissing, {});
        } else if (m_chain.head->length > length) {
            // Ending at link 3 with a head length of 5 reports links 4 to 5 as deleted.
            find(Kind::Deleted, std::nullopt, msg::kChainTailMissing,
                 {std::to_string(length + 1), std::to_string(m_chain.head->length), rowName(m_lastRow)});
        } else if (m_chain.head->hash != m_lastHash) {
            // The length agrees but the hash does not.
            find(Kind::Changed, m_lastRow, msg::kChainLastDiffers, {rowName(m_lastRow)});
        }
        m_check.lastHash = m_lastHash;
    }

    static bool hashHolds(const ChainRow& row)
    {
        // Uses the previous hash the row itself stores, so this shows that the row agrees with
        // itself, not that it follows the link before.
        return row.hash && row.previous && *row.hash == chainHash(*row.link, *row.previous, row.fields);
    }

    // Records a finding; it searches for nothing.
    void find(Kind kind, std::optional<long long> row, const Text& text,
              std::initializer_list<std::string_view> arguments)
    {
        m_check.findings.push_back({kind, row, fillPlaceholders(text.view(), arguments)});
    }

    const JobChain& m_chain;
    ChainCheck& m_check;
    // The link number expected next; numbering starts at 1.
    long long m_next = 1;
    std::string m_lastHash = kChainStart;
    std::optional<long long> m_lastRow;
};
}  // namespace

// Field names, their order and the first line all enter the hash, so a change to any of them makes
// the stored hashes of existing rows fail the check.
std::string chainText(long long link, const std::string& previous, const ChainFields& fields)
{
    std::string text = "velmar-chip-record-1 link=" + std::to_string(link) + " previous=" + previous + "\n";
    addField(text, "id", std::to_string(fields.id));
    addField(text, "job", fields.job);
    addField(text, "opened", std::to_string(fields.opened));
    addField(text, "time", std::to_string(fields.time));
    addField(text, "station", fields.station);
    addField(text, "seat", std::to_string(fields.seat));
    addField(text, "reader", fields.reader);
    addField(text, "command", fields.command);
    addField(text, "burn_file_sha256", fields.burnFileSha256);
    addField(text, "serial", numberText(fields.serial));
    addField(text, "planned_nc", fields.plannedNc);
    addField(text, "nc", fields.nc);
    addField(text, "lot_history_code", fields.lotHistoryCode);
    addField(text, "key_set", fields.keySet);
    addField(text, "run", fields.run);
    addField(text, "state", fields.state);
    addField(text, "reason", fields.reason);
    addField(text, "reason_codes", fields.reasonCodes);
    return text;
}

std::string chainHash(long long link, const std::string& previous, const ChainFields& fields)
{
    return sha256Hex(chainText(link, previous, fields));
}

ChainCheck checkChain(const JobChain& chain)
{
    ChainCheck check;
    std::vector<const ChainRow*> linked;
    for (const ChainRow& row : chain.rows) {
        const std::string id = std::to_string(row.fields.id);
        // Fields are final only once a row closes, so a link on an open row is a finding. The row
        // is left out of the walk.
        if (row.link && !row.closed)
            check.findings.push_back(
                {Kind::Changed, row.fields.id, fillPlaceholders(msg::kChainOpenLinked.view(), {id})});
        else if (row.link)
            linked.push_back(&row);
        else if (!row.closed)
            ++check.open;
        else if (row.fields.id <= chain.lastUnchainedId)
            ++check.unchained;
        else
            check.findings.push_back(
                {Kind::Inserted, row.fields.id, fillPlaceholders(msg::kChainOutside.view(), {id})});
    }
    // Equal links must be neighbours for the walk to group them, and the id decides which row is
    // kept when none of them fits.
    std::stable_sort(linked.begin(), linked.end(), [](const ChainRow* a, const ChainRow* b) {
        return *a->link != *b->link ? *a->link < *b->link : a->fields.id < b->fields.id;
    });
    ChainWalk(chain, check).walk(linked);
    return check;
}

}  // namespace velmar::records
