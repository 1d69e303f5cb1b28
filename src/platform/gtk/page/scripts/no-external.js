// The script of a view whose host offers pages no external object, in every frame: the
// page's window.external is null and stays so. No channel.
try { Object.defineProperty(window, 'external', {value: null, writable: false, configurable: false}); } catch (e) {}
