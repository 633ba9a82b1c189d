// The objects that documents' scripts find besides the standard ones. The program calls the functions of veltojs
// by name to register documents and their fields and to prepare the event object, and adds its native functions
// to veltojs, app and the objects of documents and fields.

var veltojs = {
  _uid: 'veltojs',
  // Counts the renamings of fields, so that a document's index of names sees that it has gone stale.
  _renames: 0,

  createRegistOpenedDoc: function (app, uid) {
    var fields = null;
    // The fields under each name and under each prefix of a name that a full stop ends, in their order; made when
    // first asked for and made again once the list or a name has changed.
    var index = null;
    function fieldsUnder(name) {
      if (fields === null) return [];
      if (index === null || index.list !== fields || index.length !== fields.length ||
          index.renames !== veltojs._renames) {
        var byPrefix = new Map();
        for (var i = 0; i < fields.length; i++) {
          var full = fields[i].name + '.';
          for (var dot = full.indexOf('.'); dot >= 0; dot = full.indexOf('.', dot + 1)) {
            var prefix = full.substring(0, dot);
            var under = byPrefix.get(prefix);
            if (under === undefined) byPrefix.set(prefix, [fields[i]]);
            else under.push(fields[i]);
          }
        }
        index = { list: fields, length: fields.length, renames: veltojs._renames, byPrefix: byPrefix };
      }
      var found = index.byPrefix.get(String(name));
      return found === undefined ? [] : found;
    }
    var doc = {
      calculate: true,
      get fields() {
        return fields;
      },
      set fields(list) {
        fields = list;
        index = null;
      },
      sub_fields: { name: null, kids: null, docUid: uid },
      _uid: uid,
      getField: function (name) {
        if (fields === null) return null;
        var under = fieldsUnder(name);
        for (var i = 0; i < under.length; i++) {
          if (under[i].name === name) return under[i];
        }
        // Each call answers a group of its own, so that a group a script holds keeps its members.
        var group = Object.create(Object.getPrototypeOf(this.sub_fields));
        group.name = name;
        group.kids = this.getFieldsIncludeChildren(name);
        group.docUid = this._uid;
        return group;
      },
      // The fields whose names are this name, or begin with it and a full stop.
      getFieldsIncludeChildren: function (fieldName) {
        return fieldsUnder(fieldName).slice();
      }
    };
    app.activeDocs.push(doc);
    app.currentDoc = doc;
    return doc;
  },

  // A field's name, kept under a key of its own: a renaming is counted.
  _nameKey: Symbol('name'),
  _nameProperty: {
    get: function () {
      return this[veltojs._nameKey];
    },
    set: function (value) {
      this[veltojs._nameKey] = value;
      veltojs._renames++;
    },
    enumerable: true,
    configurable: true
  },

  createRegistField: function (doc, fieldName) {
    var field = { docUid: doc._uid, _uid: fieldName };
    field[veltojs._nameKey] = fieldName;
    Object.defineProperty(field, 'name', veltojs._nameProperty);
    if (doc.fields === null) doc.fields = [];
    doc.fields.push(field);
    return field;
  },

  disposeUnregistClosedDoc: function (app, uid) {
    for (var i = 0; i < app.activeDocs.length; i++) {
      var doc = app.activeDocs[i];
      if (doc._uid !== uid) continue;
      app.activeDocs.splice(i, 1);
      if (app.currentDoc !== null && app.currentDoc._uid === doc._uid) app.currentDoc = null;
      return doc;
    }
    return null;
  },

  selectOpenedDoc: function (app, uid) {
    for (var i = 0; i < app.activeDocs.length; i++) {
      if (app.activeDocs[i]._uid === uid) {
        app.currentDoc = app.activeDocs[i];
        return app.currentDoc;
      }
    }
    return null;
  },

  initEventForFieldMouseEvent: function (fieldName, eventName) {
    event.name = eventName;
    event.source = app.currentDoc.getField(fieldName);
    event.target = event.source;
    event.targetName = fieldName;
    event.type = 'Field';
    event.value = event.target === null ? null : event.target.value;
  },

  initEventForCalculate: function (sourceFieldName, targetFieldName) {
    event.name = 'Calculate';
    event.source = app.currentDoc.getField(sourceFieldName);
    event.target = app.currentDoc.getField(targetFieldName);
    event.targetName = targetFieldName;
    event.type = 'Field';
    event.value = event.target === null ? null : event.target.value;
    return event;
  }
};

var app = {
  activeDocs: [],
  calculate: true,
  constants: { align: { left: {}, center: {}, right: {}, top: {}, bottom: {} } },
  focusRect: false,
  formsVersion: 5.0,
  fromPDFConverters: [],
  fs: {},
  language: 'ENU',
  media: {},
  monitors: {},
  numPlugIns: 0,
  openInPlace: true,
  platform: 'UNIX',
  plugIns: [],
  printColorProfiles: [],
  printerNames: [],
  runtimeHighlight: false,
  runtimeHighlightColor: [],
  thermometer: {},
  toolbar: true,
  viewerType: 'Reader',
  viewerVariation: 'Full',
  viewerVersion: 2,
  currentDoc: null,
  _uid: 'app',

  // Replaced by the program's own message box when it starts.
  alert: function (cMsg, nIcon, nType, cTitle, oDoc, oCheckBox) {},

  setInterval: function (cExpr, nMilliseconds) {
    var timer = { _expr: cExpr, _milsec: nMilliseconds, _repeat: true, _docUid: app.currentDoc._uid, _id: null };
    timer._id = app._setTimer(timer);
    return timer;
  },
  setTimeOut: function (cExpr, nMilliseconds) {
    var timer = { _expr: cExpr, _milsec: nMilliseconds, _repeat: false, _docUid: app.currentDoc._uid, _id: null };
    timer._id = app._setTimer(timer);
    return timer;
  },
  clearInterval: function (timer) {
    app._killTimer(timer);
  },
  clearTimeOut: function (timer) {
    app._killTimer(timer);
  }
};

var event = { name: '', source: null, target: null, targetName: '', type: '', value: null, _uid: 'event' };

function AFMakeNumber(val) {
  var number = parseFloat(val);
  return isNaN(number) ? 0 : number;
}

function AFSimple_Calculate(func, arrFieldName) {
  var fieldCount = 0;
  var result = func === 'PRD' ? 1.0 : 0.0;
  var names = typeof arrFieldName === 'string' ? arrFieldName.split(/,[ ]?/) : arrFieldName;
  for (var i = 0; i < names.length; i++) {
    var fields = app.currentDoc.getFieldsIncludeChildren(names[i]);
    for (var j = 0; j < fields.length; j++) {
      var v = AFMakeNumber(fields[j].value);
      if (func === 'AVG' || func === 'SUM') result += v;
      else if (func === 'PRD') result *= v;
      // The first field actually found starts the minimum and the maximum.
      else if (func === 'MIN') result = fieldCount === 0 ? v : Math.min(result, v);
      else if (func === 'MAX') result = fieldCount === 0 ? v : Math.max(result, v);
      fieldCount += 1;
    }
  }
  if (func === 'AVG' && fieldCount > 0) result /= fieldCount;
  event.value = result;
}

var gg = {
  sendAppMessage: function (message) {
    app.alert({ cMsg: message, nType: 10, cTitle: app.currentDoc._uid });
  },
  _uid: 'form_assistant_library'
};
