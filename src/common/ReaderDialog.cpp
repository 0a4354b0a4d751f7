/*
 * Binds m_op to the given operator or to an owned one, which m_ownOperator's earlier declaration
 * has built first.
 */
#include "common/ReaderDialog.h"

#include "common/QtOperator.h"

namespace velmar {

ReaderDialog::ReaderDialog(ReaderDriver& driver, Operator* op, QWidget* parent)
    : QDialog(parent), m_driver(driver), m_ownOperator(op ? nullptr : std::make_unique<QtOperator>(this)),
      m_op(op ? *op : *m_ownOperator)
{
}

ReaderDialog::~ReaderDialog() = default;

}  // namespace velmar
