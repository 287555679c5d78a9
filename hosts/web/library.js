// What the browser platform (web_platform.cpp) imports: each the page script's
// function of the same name, horote2_page_show_window horote2Page.showWindow.
var horote2Imports = {};
['createWindow', 'placeWindow', 'viewportWidth', 'viewportHeight', 'showWindow', 'putPixels', 'measureText', 'drawText', 'addItem', 'updateItem',
 'createScrollBar', 'syncScrollBar', 'readControlNext', 'labelControl', 'createButton', 'syncButton', 'focus',
 'showErrorReport', 'endProcess'].forEach(function (name) {
    horote2Imports['horote2_page_' + name.replace(/[A-Z]/g, function (c) { return '_' + c.toLowerCase(); })] =
        new Function('return horote2Page.' + name + '.apply(null, arguments);');
});
mergeInto(LibraryManager.library, horote2Imports);
