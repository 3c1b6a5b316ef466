/*
 * Keeps one libusb context for as long as someone has the bus open, and a thread that handles its
 * events while hot-plug reports are wanted. Open and Close count their callers; the first creates
 * the context and the last frees it. The mutex guards the context, the count and the registration
 * flag. Reports run from libusb through HotplugCallback and OnHotplugEvent to the caller's
 * function, on the event thread.
 */
#include "app/UsbDevices/LibusbBackend.h"

#include <glog/logging.h>
#include <libusb.h>

namespace Zelmar::Usb {

std::shared_ptr<IUsbBackend> CreateLibusbBackend()
{
    return std::make_shared<LibusbBackend>();
}

LibusbBackend::~LibusbBackend()
{
    // The event thread uses the context, so it has to end before libusb_exit. The context is freed
    // here whatever the open count still is.
    StopHotplug();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_context) {
        libusb_exit(m_context);
        m_context = nullptr;
    }
}

bool LibusbBackend::Open()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Later calls only raise the count: two Opens need two Closes before the context goes. A
    // failed init leaves the count at 0, so a later Open tries again.
    if (m_openCount == 0) {
        libusb_context* context = nullptr;
        const int result = libusb_init(&context);
        if (result < 0) {
            // No usbfs or no permission: the usual state in a container, not worth more than a line.
            LOG(INFO) << "USB access is not available: " << libusb_error_name(result);
            return false;
        }
        m_context = context;
    }
    ++m_openCount;
    return true;
}

void LibusbBackend::Close()
{
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A surplus Close is ignored, which keeps the count from going below zero.
        if (m_openCount == 0) {
            return;
        }
        last = --m_openCount == 0;
    }
    if (last) {
        // Called with the mutex released, since StopHotplug locks it itself and it is not
        // recursive.
        StopHotplug();
        std::lock_guard<std::mutex> lock(m_mutex);
        libusb_exit(m_context);
        m_context = nullptr;
    }
}

bool LibusbBackend::ListDevices(std::vector<UsbDeviceIds>& devices)
{
    devices.clear();
    // Held for the whole listing, so that a Close on another thread cannot free the context
    // meanwhile.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_context) {
        return false;
    }
    libusb_device** list = nullptr;
    // A negative count is a libusb error code; no list was allocated then, so there is none to
    // free.
    const ssize_t count = libusb_get_device_list(m_context, &list);
    if (count < 0) {
        LOG(WARNING) << "Cannot list the USB devices: " << libusb_error_name(static_cast<int>(count));
        return false;
    }
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor {};
        const int result = libusb_get_device_descriptor(list[i], &descriptor);
        if (result < 0) {
            // A descriptor that could not be read says nothing about the device.
            LOG(WARNING) << "Cannot read a USB device descriptor: " << libusb_error_name(result);
            continue;
        }
        devices.push_back({ descriptor.idVendor, descriptor.idProduct, descriptor.bcdDevice });
    }
    // The list is allocated even when it is empty.
    libusb_free_device_list(list, 1);
    return true;
}

bool LibusbBackend::SupportsHotplug()
{
    return libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) != 0;
}

namespace {

int LIBUSB_CALL HotplugCallback(libusb_context*, libusb_device*, libusb_hotplug_event, void* self)
{
    static_cast<LibusbBackend*>(self)->OnHotplugEvent();
    // Stay registered.
    return 0;
}

} // namespace

void LibusbBackend::OnHotplugEvent()
{
    // libusb's event thread: only hand the news on.
    if (m_onChange) {
        m_onChange();
    }
}

bool LibusbBackend::StartHotplug(std::function<void()> onChange)
{
    // Ends an earlier registration first: assigning to a std::thread that is still running would
    // terminate the process. It must come before the lock, which it takes itself.
    StopHotplug();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_context || !SupportsHotplug()) {
        return false;
    }
    // Set before the thread starts and cleared only after it has ended, so OnHotplugEvent reads it
    // without the mutex.
    m_onChange = std::move(onChange);
    libusb_hotplug_callback_handle handle = 0;
    // Without the enumerate flag, devices already plugged in cause no report.
    const int result = libusb_hotplug_register_callback(m_context,
        static_cast<libusb_hotplug_event>(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
        LIBUSB_HOTPLUG_NO_FLAGS, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
        &HotplugCallback, this, &handle);
    if (result != LIBUSB_SUCCESS) {
        LOG(INFO) << "USB hot-plug reports are not available: " << libusb_error_name(result);
        m_onChange = nullptr;
        return false;
    }
    m_hotplugHandle = handle;
    m_hotplugRegistered = true;
    m_stopEvents = false;
    libusb_context* context = m_context;
    m_eventThread = std::thread([this, context] {
        while (!m_stopEvents) {
            // Bounded, so that a stop is seen even when no event comes.
            timeval timeout { 0, 200000 };
            libusb_handle_events_timeout_completed(context, &timeout, nullptr);
        }
    });
    return true;
}

void LibusbBackend::StopHotplug()
{
    libusb_context* context = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_hotplugRegistered) {
            return;
        }
        // Cleared under the lock, so of several callers only one goes on to deregister and join.
        m_hotplugRegistered = false;
        context = m_context;
    }
    // The flag is set before the deregistering, so the woken thread finds it and leaves its loop.
    // The mutex is free by now: joining under it would deadlock with an onChange that calls
    // ListDevices. For the same reason onChange itself must not call StopHotplug, as the thread
    // would wait for itself.
    m_stopEvents = true;
    // Deregistering wakes the event handling, so the thread ends at once.
    libusb_hotplug_deregister_callback(context, m_hotplugHandle);
    if (m_eventThread.joinable()) {
        m_eventThread.join();
    }
    m_onChange = nullptr;
}

} // namespace Zelmar::Usb
