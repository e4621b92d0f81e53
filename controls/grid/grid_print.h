#pragma once
// Printing a grid: what a print job and the grid tell each other (GridPrintInfo), the device
// a grid prints on (GridPrintDevice), its implementation over any Qt paged device
// (PagedPrintDevice: a PDF writer, a printer) and PrintGrid, which prints a whole job.
//
// A print runs OnBeginPrinting once (page geometry and count), OnPrint for each page and
// OnEndPrinting once (CGridCtrl, grid_ctrl_print.cpp). The grid draws in logical units of
// about a screen pixel, which the device maps onto its own pixels. User-interface thread only.
#include <QPainter>
#include <memory>

#include "platform/gui/canvas.h"
#include "platform/gui/geometry.h"

class CGridCtrl;
class QPagedPaintDevice;

struct GridPrintInfo {
    int minPage = 1;
    int maxPage = 1;      // set by OnBeginPrinting: the number of pages
    int currentPage = 1;  // the page OnPrint prints
    // Where PrintHeader and PrintFooter draw, in logical units relative to the canvas origin.
    gui::Rect drawRect;
};

class GridPrintDevice {
public:
    virtual ~GridPrintDevice() = default;
    // The current page's canvas, in the units of the last SetMapping (device pixels before).
    virtual gui::Canvas& Canvas() = 0;
    // The printable page in device pixels and the device's pixels an inch.
    virtual gui::Size PageSize() const = 0;
    virtual gui::Size Resolution() const = 0;
    // Two colours or grey levels only: cells print their text grey then.
    virtual bool IsTwoColour() const = 0;
    // From now on `logical` units span `device` pixels (sizes below 1 count as 1); the canvas
    // starts afresh (origin 0, no clipping). ResetMapping: one unit a device pixel again.
    virtual void SetMapping(gui::Size logical, gui::Size device) = 0;
    virtual void ResetMapping() = 0;
};

// Paints on a QPagedPaintDevice, which must outlive it; `twoColour` for a grey-scale printer.
class PagedPrintDevice final : public GridPrintDevice {
public:
    explicit PagedPrintDevice(QPagedPaintDevice& device, bool twoColour = false);
    ~PagedPrintDevice() override;
    PagedPrintDevice(const PagedPrintDevice&) = delete;
    PagedPrintDevice& operator=(const PagedPrintDevice&) = delete;

    // False when the device could not be painted on.
    bool IsActive() const { return painter_.isActive(); }
    // Ends the page and starts the next one, without mapping; false when the device refuses.
    bool NewPage();

    gui::Canvas& Canvas() override { return *canvas_; }
    gui::Size PageSize() const override;
    gui::Size Resolution() const override;
    bool IsTwoColour() const override { return twoColour_; }
    void SetMapping(gui::Size logical, gui::Size device) override;
    void ResetMapping() override;

private:
    QPagedPaintDevice& device_;
    bool twoColour_;
    QPainter painter_;
    std::unique_ptr<gui::Canvas> canvas_;
};

// Prints every page of the grid on the device: OnBeginPrinting, then OnPrint for pages 1 to
// the page count with a new page between them, then OnEndPrinting. The number of pages
// printed; 0 when the device cannot be painted on.
int PrintGrid(CGridCtrl& grid, QPagedPaintDevice& device, bool twoColour = false);
