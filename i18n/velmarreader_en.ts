<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>Velmar Card Demo</source>
        <translation>Velmar Card Demo</translation>
    </message>
    <message>
        <source>VelmarReader Version 1.0</source>
        <translation>VelmarReader Version 1.0</translation>
    </message>
    <message>
        <source>Copyright (C) 2026</source>
        <translation>Copyright (C) 2026</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CAccessRegisterDlg</name>
    <message>
        <source>计算权限</source>
        <translation>Compute access register</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>CConfigZoneDlg</name>
    <message>
        <source>读写配置区</source>
        <translation>Read/write configuration zone</translation>
    </message>
    <message>
        <source>卡片类型</source>
        <translation>Card type</translation>
    </message>
    <message>
        <source>用户区0</source>
        <translation>User zone 0</translation>
    </message>
    <message>
        <source>用户区1</source>
        <translation>User zone 1</translation>
    </message>
    <message>
        <source>用户区2</source>
        <translation>User zone 2</translation>
    </message>
    <message>
        <source>用户区3</source>
        <translation>User zone 3</translation>
    </message>
    <message>
        <source>计算AR</source>
        <translation>Compute AR</translation>
    </message>
    <message>
        <source>计算PR</source>
        <translation>Compute PR</translation>
    </message>
    <message>
        <source>超级密码</source>
        <translation>Secure code</translation>
    </message>
    <message>
        <source>校验超级密码</source>
        <translation>Verify secure code</translation>
    </message>
    <message>
        <source>读配置区</source>
        <translation>Read configuration zone</translation>
    </message>
    <message>
        <source>写配置区</source>
        <translation>Write configuration zone</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>校验</source>
        <translation>Verify</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>选座子</source>
        <translation>Seat</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>制作烧录文件</source>
        <translation>Make burn file</translation>
    </message>
    <message>
        <source>察看烧录文件</source>
        <translation>View burn file</translation>
    </message>
    <message>
        <source>一次烧录四个芯片</source>
        <translation>Gang programming</translation>
    </message>
</context>
<context>
    <name>CCryptoDemoDlg</name>
    <message>
        <source>加密演示</source>
        <translation>Cryptography demo</translation>
    </message>
    <message>
        <source>密码演示</source>
        <translation>Password demo</translation>
    </message>
    <message>
        <source>密码组</source>
        <translation>Password set</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>5</source>
        <translation>5</translation>
    </message>
    <message>
        <source>6</source>
        <translation>6</translation>
    </message>
    <message>
        <source>7</source>
        <translation>7</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>密码类型</source>
        <translation>Password type</translation>
    </message>
    <message>
        <source>写</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>读</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>加密密码上面填写</source>
        <translation>Enter the password above</translation>
    </message>
    <message>
        <source>密文校验</source>
        <translation>Verify encrypted</translation>
    </message>
    <message>
        <source>密码计数器到前面读写配置区里面读出来</source>
        <translation>Read the password counter in Read/write configuration zone</translation>
    </message>
    <message>
        <source>认证演示</source>
        <translation>Authentication demo</translation>
    </message>
    <message>
        <source>认证</source>
        <translation>Authentication</translation>
    </message>
    <message>
        <source>认证组</source>
        <translation>Authentication set</translation>
    </message>
    <message>
        <source>Ci</source>
        <translation>Ci</translation>
    </message>
    <message>
        <source>Nc</source>
        <translation>Nc</translation>
    </message>
    <message>
        <source>Ks</source>
        <translation>Ks</translation>
    </message>
    <message>
        <source>Gc</source>
        <translation>Gc</translation>
    </message>
    <message>
        <source>Q0</source>
        <translation>Q0</translation>
    </message>
    <message>
        <source>Q1</source>
        <translation>Q1</translation>
    </message>
    <message>
        <source>Q2</source>
        <translation>Q2</translation>
    </message>
    <message>
        <source>Q3</source>
        <translation>Q3</translation>
    </message>
    <message>
        <source>读配置区</source>
        <translation>Read configuration zone</translation>
    </message>
    <message>
        <source>计算Gc</source>
        <translation>Compute Gc</translation>
    </message>
    <message>
        <source>初始化</source>
        <translation>Initialize</translation>
    </message>
    <message>
        <source>加密认证</source>
        <translation>Encrypted authentication</translation>
    </message>
    <message>
        <source>new Ci</source>
        <translation>new Ci</translation>
    </message>
    <message>
        <source>Sk</source>
        <translation>Sk</translation>
    </message>
    <message>
        <source>new Q0</source>
        <translation>new Q0</translation>
    </message>
    <message>
        <source>new Q1</source>
        <translation>new Q1</translation>
    </message>
    <message>
        <source>new Q2</source>
        <translation>new Q2</translation>
    </message>
    <message>
        <source>new Q3</source>
        <translation>new Q3</translation>
    </message>
    <message>
        <source>软复位</source>
        <translation>Soft reset</translation>
    </message>
    <message>
        <source>AAC0</source>
        <translation>AAC0</translation>
    </message>
    <message>
        <source>读AAC0</source>
        <translation>Read AAC0</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>加密读写</source>
        <translation>Encrypted read/write</translation>
    </message>
    <message>
        <source>选用户区</source>
        <translation>User zone</translation>
    </message>
    <message>
        <source>读用户区</source>
        <translation>Read user zone</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>长度</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>写用户区</source>
        <translation>Write user zone</translation>
    </message>
    <message>
        <source>读数据</source>
        <translation>Read data</translation>
    </message>
    <message>
        <source>写数据</source>
        <translation>Write data</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>认证</source>
        <comment>button</comment>
        <translation>Authenticate</translation>
    </message>
    <message>
        <source>加密认证</source>
        <comment>button</comment>
        <translation>Activate encryption</translation>
    </message>
</context>
<context>
    <name>CGangProductionDlg</name>
    <message>
        <source>生产设置</source>
        <translation>Production settings</translation>
    </message>
    <message>
        <source>记录每块芯片，按批次给芯片编号</source>
        <translation>Record every chip and number the chips by job</translation>
    </message>
    <message>
        <source>批次（空：烧录文件名）</source>
        <translation>Job (empty: the burn file&apos;s name)</translation>
    </message>
    <message>
        <source>起始编号（14 位十六进制；空：接着批次已有的系列）</source>
        <translation>First serial number (14 hex digits; empty: continue the job&apos;s series)</translation>
    </message>
    <message>
        <source>编号步长</source>
        <translation>Serial number step</translation>
    </message>
    <message>
        <source>主密钥文件或 PKCS#11 令牌地址（空：用烧录文件里的密钥）</source>
        <translation>Master key file or PKCS#11 token URI (empty: the keys in the burn file)</translation>
    </message>
    <message>
        <source>记录数据库（空：本机的 SQLite 文件；或 postgresql://…）</source>
        <translation>Record database (empty: this computer&apos;s SQLite file; or postgresql://…)</translation>
    </message>
    <message>
        <source>工位名（空：主机名）</source>
        <translation>Station name (empty: the host name)</translation>
    </message>
</context>
<context>
    <name>CGangProgramDlg</name>
    <message>
        <source>一烧四</source>
        <translation>Gang programming</translation>
    </message>
    <message>
        <source>烧录文件</source>
        <translation>Burn file</translation>
    </message>
    <message>
        <source>选择烧录文件</source>
        <translation>Choose burn file</translation>
    </message>
    <message>
        <source>配置区管理员密码</source>
        <translation>Secure code</translation>
    </message>
    <message>
        <source>座子1</source>
        <translation>Seat 1</translation>
    </message>
    <message>
        <source>座子2</source>
        <translation>Seat 2</translation>
    </message>
    <message>
        <source>座子3</source>
        <translation>Seat 3</translation>
    </message>
    <message>
        <source>座子4</source>
        <translation>Seat 4</translation>
    </message>
    <message>
        <source>4个座子同时烧录</source>
        <translation>Program all 4 seats</translation>
    </message>
    <message>
        <source>用户区也烧录,烧录文件格式是0104的</source>
        <translation>Program the user zones too (burn file in the 0104 format)</translation>
    </message>
    <message>
        <source>烧熔丝</source>
        <translation>Blow fuses</translation>
    </message>
    <message>
        <source>熔丝也烧断，慎选！不可继续烧写了</source>
        <translation>Blows the fuses too. Careful: the chip cannot be programmed again!</translation>
    </message>
    <message>
        <source>用户区数据</source>
        <translation>User zone data</translation>
    </message>
    <message>
        <source>座子1配置区</source>
        <translation>Seat 1 configuration zone</translation>
    </message>
    <message>
        <source>座子2配置区</source>
        <translation>Seat 2 configuration zone</translation>
    </message>
    <message>
        <source>座子3配置区</source>
        <translation>Seat 3 configuration zone</translation>
    </message>
    <message>
        <source>座子4配置区</source>
        <translation>Seat 4 configuration zone</translation>
    </message>
    <message>
        <source>开始烧写(单键)</source>
        <translation>Start programming (one key)</translation>
    </message>
    <message>
        <source>生产设置…</source>
        <translation>Production settings…</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CPasswordRegisterDlg</name>
    <message>
        <source>计算组</source>
        <translation>Compute password register</translation>
    </message>
    <message>
        <source>密码组</source>
        <translation>Password set</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>5</source>
        <translation>5</translation>
    </message>
    <message>
        <source>6</source>
        <translation>6</translation>
    </message>
    <message>
        <source>7</source>
        <translation>7</translation>
    </message>
    <message>
        <source>999</source>
        <translation>999</translation>
    </message>
    <message>
        <source>密钥组</source>
        <translation>Key set</translation>
    </message>
    <message>
        <source>编程密钥组</source>
        <translation>Program-only key set</translation>
    </message>
    <message>
        <source>组值</source>
        <translation>Set value</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>CStationDlg</name>
    <message>
        <source>生产工位</source>
        <translation>Production station</translation>
    </message>
    <message>
        <source>选择烧录文件</source>
        <translation>Choose burn file</translation>
    </message>
    <message>
        <source>超级密码</source>
        <translation>Secure code</translation>
    </message>
    <message>
        <source>同时烧写用户区</source>
        <translation>Program user zones too</translation>
    </message>
    <message>
        <source>通过后烧熔丝</source>
        <translation>Blow fuses after passing</translation>
    </message>
    <message>
        <source>开始时烧写已在座的芯片</source>
        <translation>Program chips already seated at start</translation>
    </message>
    <message>
        <source>未开始</source>
        <translation>Not started</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
</context>
<context>
    <name>CUserZoneDlg</name>
    <message>
        <source>读写用户区</source>
        <translation>Read/write user zone</translation>
    </message>
    <message>
        <source>读数据对话框</source>
        <translation>Read data</translation>
    </message>
    <message>
        <source>写数据对话框</source>
        <translation>Write data</translation>
    </message>
    <message>
        <source>选用户区</source>
        <translation>User zone</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>长度</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>读数据</source>
        <translation>Read data</translation>
    </message>
    <message>
        <source>写数据</source>
        <translation>Write data</translation>
    </message>
    <message>
        <source>熔丝</source>
        <translation>Fuses</translation>
    </message>
    <message>
        <source>熔丝代码</source>
        <translation>Fuse code</translation>
    </message>
    <message>
        <source>SEC</source>
        <translation>SEC</translation>
    </message>
    <message>
        <source>FAB</source>
        <translation>FAB</translation>
    </message>
    <message>
        <source>CMA</source>
        <translation>CMA</translation>
    </message>
    <message>
        <source>PER</source>
        <translation>PER</translation>
    </message>
    <message>
        <source>读熔丝</source>
        <translation>Read fuses</translation>
    </message>
    <message>
        <source>写熔丝</source>
        <translation>Write fuse</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>打开串口</source>
        <translation>Open Port</translation>
    </message>
    <message>
        <source>关闭串口</source>
        <translation>Close Port</translation>
    </message>
    <message>
        <source>选择座子1</source>
        <translation>Select Seat 1</translation>
    </message>
    <message>
        <source>选择座子2</source>
        <translation>Select Seat 2</translation>
    </message>
    <message>
        <source>选择座子3</source>
        <translation>Select Seat 3</translation>
    </message>
    <message>
        <source>选择座子4</source>
        <translation>Select Seat 4</translation>
    </message>
    <message>
        <source>设备上电</source>
        <translation>Power On</translation>
    </message>
    <message>
        <source>设备下电</source>
        <translation>Power Off</translation>
    </message>
    <message>
        <source>检测设备</source>
        <translation>Test Reader</translation>
    </message>
    <message>
        <source>读写配置区</source>
        <translation>Read/Write Configuration Zone...</translation>
    </message>
    <message>
        <source>读写用户区</source>
        <translation>Read/Write User Zone...</translation>
    </message>
    <message>
        <source>一烧四</source>
        <translation>Gang Programming...</translation>
    </message>
    <message>
        <source>生产工位</source>
        <translation>Production Station...</translation>
    </message>
    <message>
        <source>加密演示</source>
        <translation>Cryptography Demo...</translation>
    </message>
</context>
<context>
    <name>MainMenuTitle</name>
    <message>
        <source>打开串口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>检测设备控制电源</source>
        <translation>Reader</translation>
    </message>
    <message>
        <source>读写配置区</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>读写用户区</source>
        <translation>User Zone</translation>
    </message>
    <message>
        <source>一烧四</source>
        <translation>Gang</translation>
    </message>
    <message>
        <source>加密演示</source>
        <translation>Demo</translation>
    </message>
</context>
</TS>
