/*
 * Joins a reader, its burn fields and a station window into one object that can be shown.
 */
#include "app/OperatorStation.h"

#include "common/Messages.h"
#include "driver/ReaderDriver.h"
#include "gang/CStationDlg.h"

namespace velmar {

// The window is built on *m_driver and m_fields, which are declared before it and therefore
// already exist; the parameter driver is empty by then. The driver must not be null.
OperatorStation::OperatorStation(std::unique_ptr<ReaderDriver> driver, const StationJobOptions& job, Operator* op)
    : m_driver(std::move(driver)), m_window(std::make_unique<CStationDlg>(*m_driver, m_fields, op))
{
    m_window->fixJob(job);
    m_window->setWindowTitle(QString::fromUtf8(msg::kOperatorTitle.get()));
    m_window->setWindowIcon(QIcon(QStringLiteral(":/icons/velmar.xpm")));
}

OperatorStation::~OperatorStation() = default;

void OperatorStation::show()
{
    m_window->showMaximized();
}

}  // namespace velmar
