/*
 * Cuts a strip of equal-width images by index to give each image's rectangle or to draw it.
 * LoadGridImageList builds such a list from a bitmap resource.
 */
#include "controls/grid/grid_image_list.h"

#include "platform/gui/canvas.h"
#include "platform/gui/resource_images.h"
#include "resources/resource_set.h"

GridImageList::GridImageList(QImage strip, int imageWidth) : strip_(std::move(strip)), width_(imageWidth) {}

int GridImageList::GetImageCount() const {
    if (width_ <= 0 || strip_.isNull()) return 0;
    // Integer division drops a partial image at the right end: a strip 50 wide with images 16 wide
    // holds 3.
    return strip_.width() / width_;
}

bool GridImageList::GetImageInfo(int index, gui::Rect* rect) const {
    // Image 2 of a strip with 16-wide images spans x from 32 to 48 over the strip's full height.
    if (index < 0 || index >= GetImageCount()) return false;
    *rect = gui::Rect(index * width_, 0, (index + 1) * width_, strip_.height());
    return true;
}

void GridImageList::Draw(gui::Canvas& canvas, int index, gui::Point at) const {
    gui::Rect source;
    if (GetImageInfo(index, &source)) canvas.DrawImage(strip_, source, at);
}

GridImageList LoadGridImageList(std::uint32_t id, std::optional<gui::COLORREF> mask) {
    const auto bitmap = FindResource<Bitmap>(id);
    if (!bitmap) return GridImageList();
    QImage strip = gui::DecodePng(bitmap->strip);
    // The mask colour becomes transparent only on an image that decoded.
    if (mask && !strip.isNull()) strip = gui::MaskToAlpha(strip, *mask);
    return GridImageList(std::move(strip), bitmap->imageWidth);
}
