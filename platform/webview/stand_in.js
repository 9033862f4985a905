// Page side of the media-player stand-in. Runs in its own script world, after a local page is
// parsed: finds the page's media-player object, reports its parameters to the program over the
// web channel, and draws the player's face, whose status strip the program keeps up to date.
(function () {
    'use strict';

    // The program's own pages are local files; a page from anywhere else gets no bridge.
    if (location.protocol !== 'file:')
        return;

    var CLASS_ID = 'clsid:22d6f312-b0f6-11d0-94ab-0080c74c7e95';
    var bridge = null;
    var pendingScan = null;
    var face = null;

    function paramValue(object, wanted) {
        var params = object.getElementsByTagName('param');
        for (var i = 0; i < params.length; ++i) {
            var name = params[i].getAttribute('name');
            if (name !== null && name.trim().toLowerCase() === wanted)
                return params[i].getAttribute('value');
        }
        return null;
    }

    function findPlayer() {
        var objects = document.getElementsByTagName('object');
        for (var i = 0; i < objects.length; ++i) {
            var classId = objects[i].getAttribute('classid');
            if (classId !== null && classId.trim().toLowerCase() === CLASS_ID)
                return objects[i];
        }
        return null;
    }

    function sizeOf(object, attribute, fallback) {
        var value = parseInt(object.getAttribute(attribute), 10);
        return value > 0 && value < 10000 ? value : fallback;
    }

    function element(tag, css, parent) {
        var e = document.createElement(tag);
        e.style.cssText = css;
        parent.appendChild(e);
        return e;
    }

    // The player's box in place of the object (which the engine cannot run): dark, with the
    // status strip on its bottom rows, the only rows a small player view shows.
    function buildFace(object) {
        if (face !== null)
            face.root.remove();
        var width = sizeOf(object, 'width', 285), height = sizeOf(object, 'height', 72);
        var root = document.createElement('div');
        root.style.cssText = 'position:relative;display:inline-block;vertical-align:top;' +
            'margin:0;padding:0;overflow:hidden;background:#000;cursor:default;' +
            'user-select:none;width:' + width + 'px;height:' + height + 'px';
        object.parentNode.insertBefore(root, object);
        object.style.display = 'none';
        var strip = element('div', 'position:absolute;left:0;right:0;bottom:1px;height:21px;' +
            'box-sizing:border-box;display:none;align-items:center;padding:0 7px 0 5px;' +
            'border-top:1px solid #3c3c3c;background:linear-gradient(#202020,#080808);' +
            'font:11px/13px "DejaVu Sans",Verdana,sans-serif;color:#cfcfcf;' +
            'white-space:nowrap', root);
        var lamp = element('span', 'flex:none;width:6px;height:6px;border-radius:3px;' +
            'margin-right:5px;background:#555', strip);
        var state = element('span', 'flex:none', strip);
        var title = element('span', 'flex:1 1 auto;min-width:0;overflow:hidden;' +
            'text-overflow:ellipsis;margin-left:6px;color:#8ec5ff', strip);
        var time = element('span', 'flex:none;margin-left:6px;' +
            'font-variant-numeric:tabular-nums', strip);
        face = { root: root, strip: strip, lamp: lamp, state: state, title: title, time: time };
    }

    var LAMPS = { connecting: '#e0a020', playing: '#3ccf4e', stopped: '#777', error: '#e04040' };

    // Text goes in as text, never as markup: titles come from radio servers.
    function render(view) {
        if (face === null || !view)
            return;
        face.strip.style.display = view.visible ? 'flex' : 'none';
        face.lamp.style.background = LAMPS[view.kind] || '#555';
        face.state.textContent = view.state || '';
        face.title.textContent = view.title || '';
        face.time.textContent = view.time || '';
    }

    function scan(scanId) {
        var object = findPlayer();
        if (object === null) {
            bridge.report(scanId, false, '', '');
            return;
        }
        var fileName = paramValue(object, 'filename');
        if (fileName === null)
            fileName = paramValue(object, 'url');
        var showStatusBar = paramValue(object, 'showstatusbar');
        buildFace(object);
        render(bridge.face);
        bridge.report(scanId, true, (fileName || '').trim(), (showStatusBar || '').trim());
    }

    // Called by the program when the page has finished loading.
    window.radioStandInScan = function (scanId) {
        if (bridge !== null)
            scan(scanId);
        else
            pendingScan = scanId;
        return true;
    };

    new QWebChannel(qt.webChannelTransport, function (channel) {
        bridge = channel.objects.radioStandIn;
        bridge.faceChanged.connect(function (view) { render(view); });
        if (pendingScan !== null)
            scan(pendingScan);
    });
})();
